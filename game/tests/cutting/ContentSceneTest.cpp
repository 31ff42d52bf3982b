#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/cutting/AutoplayBot.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/SoapCuttingController.h"
#include "testkit/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lather {
namespace {

// The shipped cutting scenes, built from content/ and the generated assets, played by the bot.
class ContentSceneTest : public ::testing::TestWithParam<const char*> {
protected:
    ContentSceneTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        GameManager::sceneswitch = 0;
        GameManager::KnifeSelection = 0;
        engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
        content.Configure(LATHER_TEST_CONTENT_DIR, {LATHER_TEST_GENERATED_DIR});
        installed = content.Install(h.runtime());
        engine::RenderSystem::Of(h.runtime());
    }
    ~ContentSceneTest() override { engine::SetCurrentStore(nullptr); }

    AutoplayBot* StartBot() {
        engine::GameObject* botObject = h.runtime().CreateObject("AutoplayBot");
        h.runtime().DontDestroyOnLoad(botObject);
        return botObject->AddComponent<AutoplayBot>();
    }

    testkit::Harness h;
    bool installed = false;
};

TEST_P(ContentSceneTest, BotFinishesTheLevelAndItPaysOnce) {
    ASSERT_TRUE(std::filesystem::exists(LATHER_TEST_GENERATED_DIR)) << "the generated assets are built first";
    ASSERT_TRUE(installed);
    const std::string scene = GetParam();
    engine::Random::Seed(2);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow(scene));
    h.Step();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Cutter"), 0);
    ASSERT_NE(engine::FindObjectOfType<Cutter>(), nullptr);

    // The level ends when the pay reaches the store: the cutting pay, or the bonus coins.
    const bool ended = h.StepUntil([] { return engine::Prefs().HasKey("thisSession") && engine::Prefs().HasKey("coins"); }, 4000);
    ASSERT_TRUE(ended) << scene << " was not finished within 4000 frames";
    h.StepSeconds(3);  // the count-up and the balance
    const int pay = engine::Prefs().GetInt("thisSession");
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
    if (scene == "SoapCutting") {
        EXPECT_GE(pay, 20);
        EXPECT_LE(pay, 50);
        EXPECT_EQ(engine::Prefs().GetInt("titleday"), 1);
    } else {
        // A coin for every fourth knocked cell of the whole block.
        EXPECT_GT(pay, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContentSceneTest, ::testing::Values("SoapCutting", "Bonuslevel"),
                         [](const auto& info) { return std::string(info.param); });


}  // namespace
}  // namespace lather
