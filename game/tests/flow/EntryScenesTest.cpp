/*
 * Runs the shipped start-up, menu and cutting scenes as a player would meet them, and checks that
 * they hand over to each other and apply the saved settings. Each test first makes sure the game
 * was installed, writes any saved values, loads a scene and steps it, then reads objects by path,
 * the stored keys, the mixer and the recorded device calls. In the stored "Sound" and "Music"
 * switches 0 means on and 1 means off, and a silenced mixer channel reads -80.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/audio/SettingController.h"
#include "game/audio/SoundManager.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/LoadingCanvas.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The shipped start-up scene and main menu, from content/ and the generated assets.
class EntryScenesTest : public ::testing::Test {
protected:
    // The result is kept for each test to assert, because a fatal assertion cannot be used in a
    // constructor.
    EntryScenesTest() { installed = test::StartShippedGame(h); }
    ~EntryScenesTest() override { engine::SetCurrentStore(nullptr); }

    // An object by its path from the scene's top level, active or not.

    engine::GameObject* Find(const std::string& path) { return test::FindPath(h.runtime(), path); }
    // A running total for the whole test, so a switch applied twice shows up as extra pulses.
    int Pulses() { return h.runtime().Service<engine::DeviceServices>().recordingHaptics()->pulses; }

    testkit::Harness h;
    bool installed = false;
};

TEST_F(EntryScenesTest, StartUpMovesIntoTheMainMenuWithItsManagersAndNoError) {
    ASSERT_TRUE(installed);
    ASSERT_EQ(h.runtime().BuildList().at(0), "Startup");
    ASSERT_EQ(h.runtime().BuildList().at(1), "MainMenu");
    ASSERT_TRUE(h.runtime().LoadSceneNow("Startup"));
    // Enough frames for the start-up scene to hand over to the menu by itself; the test never
    // loads the menu.
    h.Step(300);
    EXPECT_EQ(h.runtime().ActiveScene().name, "MainMenu");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    // One sound manager, the start-up one, with every clip and the mixer set from content.
    EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 1u);
    // Read after the scene change, so the manager must still be alive in the menu.
    SoundManager* sound = SoundManager::instance.Get();
    ASSERT_NE(sound, nullptr);
    for (const char* clip :
         {"LiquidPour", "CapClose", "CapOpen", "SeedMoldGoBackWoosh", "Peeling", "InsufficientCash",
          "confetti", "CloseButton", "PlayButton", "itemfound", "SelectionSound", "UnlockSound", "CoinSound"})
        EXPECT_NE(sound->ClipNamed(clip), nullptr) << clip;
    ASSERT_NE(sound->audioMixer, nullptr);
    for (const char* parameter : {"Sound", "SeparateSource", "Music"})
        EXPECT_TRUE(sound->audioMixer->HasParameter(parameter));
    EXPECT_TRUE(sound->BackgroundmusicSource->isPlaying());
    // The settings of the menu applied the first-run switches.
    EXPECT_EQ(engine::Prefs().GetInt("Sound", -1), 0);
    EXPECT_EQ(engine::Prefs().GetInt("Music", -1), 0);
    EXPECT_EQ(engine::Prefs().GetInt("vibration", -1), 0);
    // One pulse for each of the three switches: sound, music and vibration.
    EXPECT_EQ(Pulses(), 3);
}

TEST_F(EntryScenesTest, MainMenuLoadsThenShowsItsButtonsAndPlayLeadsToCutting) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    // A single frame, to catch the menu while the loading screen still covers it.
    h.Step();
    engine::GameObject* loading = Find("Canvas/Loading");
    engine::GameObject* buttons = Find("Canvas/SafeArea/MenuButtons");
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(loading->activeInHierarchy());
    EXPECT_FALSE(buttons->activeSelf());
    // Loading takes about 3 s; the buttons appear only once it is gone.
    h.StepSeconds(3.1f);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(buttons->activeSelf());
    // The decoration: one soap and one knife.
    EXPECT_EQ(Find("Decor/SoapSpot")->transform().children().size(), 1u);
    EXPECT_EQ(Find("Decor/KnifeSpot")->transform().children().size(), 1u);

    Find("Canvas/SafeArea/MenuButtons/Play")->GetComponent<engine::Button>()->Click();
    // Play waits about a second before it changes scene: still the menu at 0.9 s, the cutting
    // scene by 1.1 s.
    h.StepSeconds(0.9f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "MainMenu");
    h.StepSeconds(0.2f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "SoapCutting");
}

TEST_F(EntryScenesTest, SettingsPanelOpensAndItsSwitchesWork) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    // Past the 3 s of loading, so the menu buttons are up before one is clicked.
    h.StepSeconds(3.2f);
    engine::GameObject* window = Find("Canvas/Settings/Window");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->activeSelf());
    Find("Canvas/SafeArea/MenuButtons/SettingsButton")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(window->activeSelf());
    // The button shows the current state, so clicking "On" turns the music off: 1 is stored, "Off"
    // takes its place and the mixer channel drops to -80.
    Find("Canvas/Settings/Window/Card/Music/On")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(engine::Prefs().GetInt("Music", -1), 1);
    EXPECT_FALSE(Find("Canvas/Settings/Window/Card/Music/On")->activeSelf());
    EXPECT_TRUE(Find("Canvas/Settings/Window/Card/Music/Off")->activeSelf());
    float music = 0;
    ASSERT_TRUE(SoundManager::instance->audioMixer->GetFloat("Music", music));
    EXPECT_EQ(music, -80);
    Find("Canvas/Settings/Window/Card/Rate")->GetComponent<engine::Button>()->Click();
    // The recorder keeps the links the game asked to open, so the test can check the request
    // itself.
    const auto& links = h.runtime().Service<engine::DeviceServices>().recordingLinks()->opened;
    ASSERT_EQ(links.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // id after it open.
    EXPECT_EQ(links[0].rfind("market://details?id=", 0), 0u);
    Find("Canvas/Settings/Window/Card/Close")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(EntryScenesTest, ACuttingSceneAppliesTheSavedSettingsOnceThoughTheTopBarAsksToo) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    // First run: sound, vibration and music switched on, one pulse each.
    EXPECT_EQ(Pulses(), 3);
    EXPECT_EQ(engine::Prefs().GetInt("vibration", -1), 0);
}

TEST_F(EntryScenesTest, ChannelsSavedAsOffAreSilentFromTheFirstFrameOfTheStartUpScene) {
    ASSERT_TRUE(installed);
    // Saved before the scene loads, with 1 meaning off, so the managers find the switches already
    // set when they start.
    engine::Prefs().SetInt("Music", 1);
    engine::Prefs().SetInt("Sound", 1);
    ASSERT_TRUE(h.runtime().LoadSceneNow("Startup"));
    // Only one frame, since a channel that goes quiet later would be heard for a moment.
    h.Step();
    SoundManager* sound = SoundManager::instance.Get();
    ASSERT_TRUE(sound && sound->audioMixer);
    float music = 0, effects = 0, separate = 0;
    ASSERT_TRUE(sound->audioMixer->GetFloat("Music", music));
    ASSERT_TRUE(sound->audioMixer->GetFloat("Sound", effects));
    // The "Sound" switch governs two mixer channels, "Sound" and "SeparateSource", while "Music"
    // has its own.
    ASSERT_TRUE(sound->audioMixer->GetFloat("SeparateSource", separate));
    EXPECT_EQ(music, -80.0f);
    EXPECT_EQ(effects, -80.0f);
    EXPECT_EQ(separate, -80.0f);
    EXPECT_EQ(Pulses(), 0) << "nothing is switched here, only kept quiet";
}

TEST_F(EntryScenesTest, TheTopBarOfACuttingSceneShowsTheSavedBalanceAndLevel) {
    ASSERT_TRUE(installed);
    // Both values must be stored before the load, as the bar takes its texts from the store: 345
    // appears as the bare number, 7 as "Level 7".
    engine::Prefs().SetInt("coins", 345);
    engine::Prefs().SetInt("level", 7);
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step(2);
    getTopBarInfo* bar = getTopBarInfo::Instance.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Coins->text, "345");
    EXPECT_EQ(bar->level->text, "Level 7");
    // The cutting scene has to bring its own settings controller, because this test loads it
    // directly without passing through the menu.
    EXPECT_NE(SettingController::Instance.Get(), nullptr);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace lather
