/*
 * Runs the shipped scenes headlessly from start to payout, with a bot playing in place of a
 * player. The fixture starts the game on a test harness, a test then loads a scene by name and
 * steps frames until stored values or log lines show the expected event. Results are read from the
 * preference store, which the game code and the tests share. Seeds, switches and screen size are
 * set before the scene loads, because objects may read them as they start.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The shipped cutting scenes, built from content/ and the generated assets, played by the bot.
class ContentSceneTest : public ::testing::TestWithParam<const char*> {
protected:
    // Fatal gtest assertions cannot be used in a constructor, so the outcome is kept in installed
    // and each test asserts it before touching a scene.
    ContentSceneTest() { installed = test::StartShippedGame(h); }
    // This body runs before the member h is destroyed, so the global store pointer is cleared
    // first.
    ~ContentSceneTest() override { engine::SetCurrentStore(nullptr); }

    // The bot is created before the scene is loaded, so its object must be kept across loads; the
    // knife choice test also needs it to play on into a second scene.
    AutoplayBot* StartBot() {
        engine::GameObject* botObject = h.runtime().CreateObject("AutoplayBot");
        h.runtime().DontDestroyOnLoad(botObject);
        return botObject->AddComponent<AutoplayBot>();
    }

    testkit::Harness h;
    bool installed = false;
};

TEST_P(ContentSceneTest, BotFinishesTheLevelAndItPaysOnce) {
    ASSERT_TRUE(std::filesystem::exists(testkit::GeneratedAssetsDir()))
        << "the generated assets are built first";
    ASSERT_TRUE(installed);
    const std::string scene = GetParam();
    engine::Random::Seed(2);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow(scene));
    h.Step();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Cutter"), 0);
    ASSERT_NE(engine::FindObjectOfType<Cutter>(), nullptr);

    // The level ends when the pay reaches the store: the cutting pay, or the bonus coins.
    const bool ended = h.StepUntil(
        [] { return engine::Prefs().HasKey("thisSession") && engine::Prefs().HasKey("coins"); }, 4000);
    // The wait looks for the presence of both keys, not their values, so it only means something
    // if neither was stored before the level began.
    ASSERT_TRUE(ended) << scene << " was not finished within 4000 frames";
    // What the last layer revealed spins about the vertical, never tumbling over.
    Cutter* cutter = engine::FindObjectOfType<Cutter>();
    ASSERT_TRUE(cutter && cutter->toReveal) << scene;
    const engine::Transform& revealed = cutter->toReveal->transform();
    bool turned = false;
    // The start direction is copied, while revealed is a reference that reads the live transform
    // on every pass of the loop below.
    const engine::Vector3 facing = revealed.forward();
    for (int i = 0; i < 6; ++i) {
        h.StepSeconds(0.5f);  // the count-up and the balance, meanwhile
        // An up.y of 0.999 allows a tilt of about 2.6 degrees.
        EXPECT_GT(revealed.up().y, 0.999f) << scene << " after " << (i + 1) * 0.5f << " s";
        // A dot product below 0.9 means a turn of more than about 26 degrees. The flag stays set
        // once reached, since a later sample may face the start direction again.
        turned = turned || glm::dot(revealed.forward(), facing) < 0.9f;
    }
    EXPECT_TRUE(turned) << scene;
    const int pay = engine::Prefs().GetInt("thisSession");
    // The balance starts empty, so it equals the session's pay only if that was added once: a pay
    // of 30 added twice would leave 60.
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
    // A count above zero keeps the knife choice panel closed, so the scene starts with the swipe
    // hint showing.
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
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230).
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
    // For both switches a stored 1 means off, which is why each source is expected to end with a
    // gain of zero.
    engine::Prefs().SetInt("Sound", 1);
    engine::Prefs().SetInt("Music", 1);
    ASSERT_TRUE(h.runtime().LoadSceneNow(GetParam()));
    h.Step();
    const auto sources = engine::FindObjectsOfType<engine::AudioSource>(true);
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(sources.empty());
    for (const engine::AudioSource* source : sources) {
        EXPECT_TRUE(source->outputAudioMixerGroup) << source->gameObject().name() << " bypasses the mixer";
        EXPECT_EQ(source->EffectiveGain(), 0.0f) << source->gameObject().name();
    }
}

// The bot's first tap on the knife choice lands where the layout put the knife, on any screen: the
// level stores "Knife", and the next level starts without the choice.
class AutoplayKnifeChoiceTest : public ContentSceneTest {};

TEST_P(AutoplayKnifeChoiceTest, AnAutoplayedLevelStoresTheKnifeAndTheChoiceIsNotAskedAgain) {
    ASSERT_TRUE(installed);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(GetParam(), "%dx%d", &width, &height), 2);
    h.SetScreen(width, height);
    engine::Random::Seed(4);
    AutoplayBot* bot = StartBot();
    bot->finishPanelWait = 1.0f;
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    engine::GameObject* panel = h.runtime().Find("KnifeSelectionPanel");
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    ASSERT_TRUE(h.StepUntil([&] { return !panel->activeInHierarchy(); }, 120))
        << "the bot never closed the choice";
    // The first knife has index 0, which a missing key could also read as, so the key's presence
    // is checked before its value.
    EXPECT_TRUE(engine::Prefs().HasKey("Knife")) << "the bot's tap missed the knife";
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 0);

    ASSERT_TRUE(h.StepUntil([] { return engine::Prefs().GetInt("level") >= 1; }, 5000))
        << "the level did not end";
    // The first log line comes from this test's own load, so the second proves that the bot went
    // through the finish panel.
    ASSERT_TRUE(h.StepUntil(
        [&] { return h.log().Count(engine::LogLevel::Info, "Scene 'SoapCutting' loaded") >= 2; }, 3000))
        << "the finish panel did not lead to the next level";
    h.Step(2);
    // The first controller went away with its scene, so the new one is looked up again, after two
    // frames in which it can start.
    auto* next = engine::FindObjectOfType<SoapCuttingController>();
    ASSERT_TRUE(next && next->KnifeSelectionPanel);
    EXPECT_FALSE(next->KnifeSelectionPanel->activeInHierarchy());
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 0);
}

// Deriving the fixture shares its setup but not the tests written for ContentSceneTest, so these
// screen sizes never reach a test that expects a scene name.
INSTANTIATE_TEST_SUITE_P(Screens, AutoplayKnifeChoiceTest,
                         ::testing::Values("720x1280", "1080x2400", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Scenes, ContentSceneTest, ::testing::Values("SoapCutting", "Bonuslevel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace lather
