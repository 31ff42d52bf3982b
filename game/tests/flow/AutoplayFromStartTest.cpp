/*
 * Lets the bot play the shipped game from its first scene and then judges the run from the log and
 * the store. The bot is created before the first load and kept across loads; frames are stepped
 * until each playable scene has been logged as loaded and a knife other than 0 is stored, or the
 * budget runs out. The order of loads and the calendar's reward are checked afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "game/bot/AutoplayBot.h"
#include "game/economy/daily/DailyRewards.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The game as `--autoplay` starts it: the first scene of the build list, a fresh store, the bot.
class AutoplayFromStartTest : public ::testing::Test {
protected:
    AutoplayFromStartTest() {
        installed = test::StartShippedGame(h);
        // The pointer is static and outlives a test, so it is cleared here and again at the end,
        // lest a run meet the calendar of an earlier one.
        DailyRewardSystem::DailyRewards::Instance = nullptr;
    }
    ~AutoplayFromStartTest() override {
        DailyRewardSystem::DailyRewards::Instance = nullptr;
        engine::SetCurrentStore(nullptr);
    }

    std::vector<std::string> LoadedScenes() {
        std::vector<std::string> loaded;
        const std::string prefix = "Scene '";
        for (const engine::LogRecord& r : h.log().Records()) {
            if (r.text.rfind(prefix, 0) != 0) continue;
            // In load order, repeats included. In a record starting "Scene 'MainMenu'" the name
            // begins at 7 and the closing quote is at 15, so 15 - 7 gives its 8 letters.
            loaded.push_back(r.text.substr(prefix.size(), r.text.find('\'', prefix.size()) - prefix.size()));
        }
        return loaded;
    }

    testkit::Harness h;
    bool installed = false;
};

TEST_F(AutoplayFromStartTest, TheBotLeavesTheMenuVisitsEveryActivitySceneAndTakesAnUnlockedKnife) {
    ASSERT_TRUE(installed);
    const std::vector<std::string>& build = h.runtime().BuildList();
    ASSERT_FALSE(build.empty());
    engine::Random::Seed(7);
    engine::GameObject* bot = h.runtime().CreateObject("AutoplayBot");
    // Before the first load, which would otherwise destroy the bot with the scene it was made in.
    h.runtime().DontDestroyOnLoad(bot);
    bot->AddComponent<AutoplayBot>();
    ASSERT_TRUE(h.runtime().LoadSceneNow(build.front()));

    // Every scene of the build after the start-up one, but the demos, which nothing leads to.
    std::vector<std::string> playable;
    for (std::size_t i = 1; i < build.size(); ++i) {
        const std::string& name = build[i];
        // The length test comes first, as size() - 4 is unsigned and would wrap for a shorter
        // name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "Demo") != 0) playable.push_back(name);
    }
    const auto visitedAll = [&] {
        const std::vector<std::string> loaded = LoadedScenes();
        return std::all_of(playable.begin(), playable.end(), [&](const std::string& scene) {
            return std::find(loaded.begin(), loaded.end(), scene) != loaded.end();
        });
    };
    // The same budget as `lather --headless --autoplay --frames 80000`.
    ASSERT_TRUE(h.StepUntil([&] { return visitedAll() && engine::Prefs().GetInt("Knife") != 0; }, 80000))
        << "scenes loaded: " << ::testing::PrintToString(LoadedScenes())
        << ", knife: " << engine::Prefs().GetInt("Knife");

    const std::vector<std::string> loaded = LoadedScenes();
    // Guards the three indexed reads below.
    ASSERT_GE(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], build.front());
    EXPECT_EQ(loaded[1], "MainMenu");
    EXPECT_EQ(loaded[2], "SoapCutting");
    // Play is pressed once: the menu is never loaded again.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "MainMenu"), 1);
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index"), 1) << "the calendar's first day was not taken";
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace lather
