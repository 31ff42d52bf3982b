#include "engine/content/ContentLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/cutting/AutoplayBot.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/SoapCuttingController.h"
#include "testkit/Content.h"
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
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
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
    ASSERT_TRUE(std::filesystem::exists(testkit::GeneratedAssetsDir())) << "the generated assets are built first";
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
    // What the last layer revealed spins about the vertical, never tumbling over.
    Cutter* cutter = engine::FindObjectOfType<Cutter>();
    ASSERT_TRUE(cutter && cutter->toReveal) << scene;
    const engine::Transform& revealed = cutter->toReveal->transform();
    bool turned = false;
    const engine::Vector3 facing = revealed.forward();
    for (int i = 0; i < 6; ++i) {
        h.StepSeconds(0.5f);  // the count-up and the balance, meanwhile
        EXPECT_GT(revealed.up().y, 0.999f) << scene << " after " << (i + 1) * 0.5f << " s";
        turned = turned || glm::dot(revealed.forward(), facing) < 0.9f;
    }
    EXPECT_TRUE(turned) << scene;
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

TEST_P(ContentSceneTest, TheSwipeHintDoesNotCatchTheFingerThatCuts) {
    ASSERT_TRUE(installed);
    GameManager::KnifeSelection = 1;
    ASSERT_TRUE(h.runtime().LoadSceneNow(GetParam()));
    h.Step();
    engine::GameObject* hint = h.runtime().Find("SwipeHint");
    ASSERT_TRUE(hint && hint->activeInHierarchy());
    // Anywhere over the hint, picture or words, the knife must still take the pointer.
    for (const engine::Transform* part : hint->transform().children()) {
        const auto* rect = part->gameObject().GetComponent<engine::RectTransform>();
        ASSERT_TRUE(rect);
        const auto corners = rect->ScreenCorners();
        const engine::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
        for (const engine::RaycastResult& hit : engine::EventSystem::current().RaycastAll(centre)) {
            EXPECT_NE(hit.gameObject->transform().parent(), &hint->transform()) << hit.gameObject->name();
            EXPECT_NE(hit.gameObject, hint) << hit.gameObject->name();
        }
    }
}

TEST_P(ContentSceneTest, EverySoundOfTheSceneFollowsTheSoundAndMusicSwitches) {
    ASSERT_TRUE(installed);
    GameManager::KnifeSelection = 1;
    engine::Prefs().SetInt("Sound", 1);
    engine::Prefs().SetInt("Music", 1);
    ASSERT_TRUE(h.runtime().LoadSceneNow(GetParam()));
    h.Step();
    const auto sources = engine::FindObjectsOfType<engine::AudioSource>(true);
    ASSERT_FALSE(sources.empty());
    for (const engine::AudioSource* source : sources) {
        EXPECT_TRUE(source->outputAudioMixerGroup) << source->gameObject().name() << " bypasses the mixer";
        EXPECT_EQ(source->EffectiveGain(), 0.0f) << source->gameObject().name();
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ContentSceneTest, ::testing::Values("SoapCutting", "Bonuslevel"),
                         [](const auto& info) { return std::string(info.param); });


}  // namespace
}  // namespace lather
