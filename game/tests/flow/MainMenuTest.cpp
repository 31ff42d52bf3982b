/*
 * Checks the main menu and the parts around it: loading overlay, play and close buttons,
 * decoration, top bar, coin and gem balances, sound button, safe area and background. Most tests
 * create objects by hand, fill in the fields that a scene would set, step the harness and look at
 * the result. What a component does on waking happens inside AddComponent or SetActive(true),
 * while what it does on starting needs a step; this decides whether fields may be set after the
 * component is added. MakeManagers is called where a test needs the sound manager or the mixer
 * parameters. Scene loads are counted through registered callbacks.
 */
#include "../audio/SettingsFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/BackgroundChanger.h"
#include "game/audio/SafeArea.h"
#include "game/audio/SettingController.h"
#include "game/audio/SoundsButton.h"
#include "game/economy/GameData.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/LoadingCanvas.h"
#include "game/flow/MainMenuSoapAndKnife.h"
#include "game/flow/UIManager.h"

namespace lather {
namespace {

// Adds nothing to ManagersTest; it gives the menu tests a suite name of their own.
class MainMenuTest : public ManagersTest {};

TEST_F(MainMenuTest, LoadingBarFillsFromWhereItIsInThreeSecondsThenRevealsAndHides) {
    engine::GameObject* canvas = engine::CreateObject("LoadingCanvas");
    // The overlay reads the bar's fill on activation, so the canvas stays inactive until the bar
    // and the other fields are set.
    canvas->SetActive(false);
    engine::GameObject* bar = engine::CreateObject("Bar", &canvas->transform());
    auto* image = bar->AddComponent<engine::Image>();
    image->fillAmount = 0.4f;
    engine::GameObject* reward = engine::CreateObject("DailyReward");
    engine::GameObject* animation = engine::CreateObject("MainMenuAnimation");
    reward->SetActive(false);
    animation->SetActive(false);
    auto* loading = canvas->AddComponent<LoadingCanvas>();
    loading->fillbar = bar;
    // The panel to hide is the object that carries LoadingCanvas, so finishing also deactivates
    // the component itself.
    loading->loadingpanel = canvas;
    loading->DailyReward = reward;
    loading->MainMenuAnimation = animation;
    canvas->SetActive(true);

    // Read before any frame has run, so the starting value must have been taken during activation.
    EXPECT_FLOAT_EQ(loading->loadValueNow(), 0.4f);
    h.StepSeconds(1.5f);
    EXPECT_NEAR(image->fillAmount, 0.7f, 0.02f);  // linear: half way from 0.4 to 1
    EXPECT_TRUE(canvas->activeSelf());
    // Brings the total to 3.1 s, just past the 3 s fill. The bar is put back to 0 as the overlay
    // hides, which is why the next showing starts from 0.
    h.StepSeconds(1.6f);
    EXPECT_EQ(image->fillAmount, 0.0f);
    EXPECT_TRUE(reward->activeSelf());
    EXPECT_TRUE(animation->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());

    // Shown again, it fills again from 0.
    canvas->SetActive(true);
    // Filling from 0 takes the same 3 s as filling from 0.4: the duration is fixed, not the speed.
    h.StepSeconds(3.1f);
    EXPECT_FALSE(canvas->activeSelf());
}

// DailyReward and MainMenuAnimation are left unset. Both are optional, so finishing has to skip
// them without an error and still reach the hiding.
TEST_F(MainMenuTest, LoadingOverlayWithoutRewardOrAnimationStillHidesItself) {
    engine::GameObject* canvas = engine::CreateObject("LoadingCanvas");
    canvas->SetActive(false);
    engine::GameObject* bar = engine::CreateObject("Bar", &canvas->transform());
    bar->AddComponent<engine::Image>()->fillAmount = 0;
    auto* loading = canvas->AddComponent<LoadingCanvas>();
    loading->fillbar = bar;
    loading->loadingpanel = canvas;
    canvas->SetActive(true);
    h.StepSeconds(3.1f);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// Each press schedules its own load one second later. With presses at 0 s and 0.5 s, the count is
// 0 at 0.95 s, 1 at 1.05 s and 2 at 1.55 s. The wait must not depend on the menu object, which the
// first load removes.
TEST_F(MainMenuTest, EachPlayPressLoadsTheCuttingSceneASecondLater) {
    int loads = 0;
    h.runtime().RegisterScene("SoapCutting", [&] { ++loads; });
    h.runtime().SetBuildList({"MainMenu", "SoapCutting"});
    MakeManagers();
    // The samples are silent; the test looks at which clip the source holds and whether it plays.
    sound->PlayButton = engine::AudioClip::Create("Play", std::vector<std::int16_t>(100, 0), 1, 1000);
    auto* menu = engine::CreateObject("UIManager")->AddComponent<UIManager>();
    h.Step();
    menu->PlayButtonPressed();
    EXPECT_EQ(sound->SeparateSource->clip, sound->PlayButton);
    EXPECT_TRUE(sound->SeparateSource->isPlaying());
    h.StepSeconds(0.5f);
    menu->PlayButtonPressed();  // the button stays usable
    h.StepSeconds(0.45f);
    EXPECT_EQ(loads, 0);
    h.StepSeconds(0.1f);
    EXPECT_EQ(loads, 1);
    // The second press's load comes too, even though the menu went with the first load.
    h.StepSeconds(0.5f);
    EXPECT_EQ(loads, 2);
}

TEST_F(MainMenuTest, TwoPressesInOneFrameScheduleTwoLoads) {
    int loads = 0;
    h.runtime().RegisterScene("SoapCutting", [&] { ++loads; });
    h.runtime().SetBuildList({"MainMenu", "SoapCutting"});
    MakeManagers();
    auto* menu = engine::CreateObject("UIManager")->AddComponent<UIManager>();
    h.Step();
    menu->PlayButtonPressed();
    menu->PlayButtonPressed();
    // The presses share a due time, unlike in the test above, where half a second between them
    // gives two loads.
    h.StepSeconds(1.1f);
    // Both loads are asked for in the same frame, and the engine loads a scene once a frame.
    EXPECT_EQ(loads, 1);
}

// MakeManagers is not called here, so the press also has to reach the load without it. The error
// appears when the second is over, not at the press.
TEST_F(MainMenuTest, PlayingIntoAMissingSceneLogsTheEngineError) {
    h.runtime().SetBuildList({"MainMenu"});
    auto* menu = engine::CreateObject("UIManager")->AddComponent<UIManager>();
    h.Step();
    menu->PlayButtonPressed();
    h.StepSeconds(1.1f);
    EXPECT_TRUE(h.log().Contains(
        "Scene 'SoapCutting' couldn't be loaded because it has not been added to the build list"));
}

TEST_F(MainMenuTest, CloseButtonPlaysTheCloseSoundOnTheSeparateChannel) {
    MakeManagers();
    sound->CloseButton = engine::AudioClip::Create("Close", std::vector<std::int16_t>(100, 0), 1, 1000);
    auto* menu = engine::CreateObject("UIManager")->AddComponent<UIManager>();
    h.Step();
    // Looping is switched on first, so that finding it off afterwards proves that the close sound
    // cleared it.
    sound->SeparateSource->loop = true;
    menu->CloseButtonClicked();
    EXPECT_EQ(sound->SeparateSource->clip, sound->CloseButton);
    EXPECT_FALSE(sound->SeparateSource->loop);
}

TEST_F(MainMenuTest, ASecondUIManagerRemovesItself) {
    auto* first = engine::CreateObject("A")->AddComponent<UIManager>();
    // Held in a Ref because the object dies during the step: the Ref then tests false, where a raw
    // pointer would dangle.
    engine::Ref<UIManager> second = engine::CreateObject("B")->AddComponent<UIManager>();
    // The duplicate marks itself destroyed while AddComponent is still running, but it can be
    // reached until the frame ends.
    EXPECT_TRUE(second->isDestroyed());  // gone at the end of the frame
    h.Step();
    EXPECT_EQ(UIManager::instance.Get(), first);
    EXPECT_FALSE(second);
}

// Each list has one entry, so the draw can pick nothing else. The lists are filled after
// AddComponent, which works because spawning waits for the first step.
TEST_F(MainMenuTest, DecorationSpawnsOneSoapAndOneKnifeUnderTheirParents) {
    engine::Random::Seed(3);
    engine::GameObject* soapTemplate = h.runtime().CreateTemplate("Soap");
    soapTemplate->transform().SetLocalPosition({1, 2, 3});
    engine::GameObject* knifeTemplate = h.runtime().CreateTemplate("Knife");
    engine::GameObject* soapParent = engine::CreateObject("SoapParent");
    soapParent->transform().SetLocalPosition({10, 0, 0});
    engine::GameObject* knifeParent = engine::CreateObject("KnifeParent");
    auto* decoration = engine::CreateObject("Decoration")->AddComponent<MainMenuSoapAndKnife>();
    decoration->Soaps = {soapTemplate};
    decoration->Knives = {knifeTemplate};
    decoration->SoapParent = &soapParent->transform();
    decoration->KnifeParent = &knifeParent->transform();
    h.Step();
    ASSERT_EQ(soapParent->transform().children().size(), 1u);
    ASSERT_EQ(knifeParent->transform().children().size(), 1u);
    // The copy keeps the template's local position under its new parent. Keeping the world
    // position instead would give (-9, 2, 3), as the parent stands at x = 10.
    EXPECT_EQ(soapParent->transform().children()[0]->localPosition(), engine::Vector3(1, 2, 3));
}

// The soap comes first, and its empty list ends the whole start: no knife appears either, although
// its list and parent are set.
TEST_F(MainMenuTest, AnEmptySoapListStopsTheDecoration) {
    engine::GameObject* knifeTemplate = h.runtime().CreateTemplate("Knife");
    engine::GameObject* knifeParent = engine::CreateObject("KnifeParent");
    auto* decoration = engine::CreateObject("Decoration")->AddComponent<MainMenuSoapAndKnife>();
    decoration->Knives = {knifeTemplate};
    decoration->KnifeParent = &knifeParent->transform();
    h.Step();
    EXPECT_TRUE(h.log().Contains("Soaps is empty"));
    EXPECT_TRUE(knifeParent->transform().children().empty());
}

// The top bar.

class TopBarTest : public ManagersTest {
protected:
    // Returns a bar whose texts are still untouched. Coins and level are assigned after the
    // component has woken, so the caller must step once before reading them.
    getTopBarInfo* MakeBar() {
        engine::GameObject* bar = engine::CreateObject("TopBar");
        bar->AddComponent<engine::RectTransform>();
        auto* info = bar->AddComponent<getTopBarInfo>();
        info->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        info->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();
        return info;
    }
};

TEST_F(TopBarTest, EmptyStoreShowsZeroCoinsAndLevelOneAndStoresIt) {
    getTopBarInfo* bar = MakeBar();
    h.Step();
    EXPECT_EQ(bar->Coins->text, "0");
    EXPECT_EQ(bar->level->text, "Level 1");
    // The default level is written back, not just shown; asking with 0 as the fallback tells a
    // stored 1 from a missing key.
    EXPECT_EQ(engine::Prefs().GetInt("level", 0), 1);
    EXPECT_EQ(getTopBarInfo::Instance.Get(), bar);
}

// The amounts appear without digit grouping, so 12345 is not shown as 12,345. The key is "level"
// in lower case, not the "Level" that LevelManager saves.
TEST_F(TopBarTest, StoredLevelAndCoinsAreShownAsPlainNumbers) {
    engine::Prefs().SetInt("level", 7);
    engine::Prefs().SetInt("coins", 12345);
    getTopBarInfo* bar = MakeBar();
    h.Step();
    EXPECT_EQ(bar->level->text, "Level 7");
    EXPECT_EQ(bar->Coins->text, "12345");
    EXPECT_EQ(bar->coinsNum, 12345);
    EXPECT_EQ(bar->levelNum, 7);
    EXPECT_EQ(engine::Prefs().GetInt("level", 0), 7);
}

TEST_F(TopBarTest, StartAppliesTheSavedSettings) {
    // A stored 1 means that the music is off. The settings object is created before the step, so
    // the bar's start can find it.
    engine::Prefs().SetInt("Music", 1);
    MakeManagers();
    engine::CreateObject("Settings")->AddComponent<SettingController>();
    MakeBar();
    h.Step();
    EXPECT_EQ(Parameter("Music"), -80);
}

TEST_F(TopBarTest, MoveToUnknownLocationMovesTheBarOffScreenInTheSameFrame) {
    getTopBarInfo* bar = MakeBar();
    h.Step();
    bar->MoveToUnknownLocation();
    // Checked before any step, so the move is a jump and not an animation. The three frames after
    // it show that nothing puts the bar back.
    EXPECT_EQ(bar->transform().localPosition(), engine::Vector3(-5874, 0, 0));
    h.Step(3);
    EXPECT_EQ(bar->transform().localPosition(), engine::Vector3(-5874, 0, 0));
}

TEST_F(TopBarTest, HomeLoadsTheMainMenuAndTheSettingsButtonTicks) {
    int menus = 0;
    h.runtime().RegisterScene("MainMenu", [&] { ++menus; });
    h.runtime().SetBuildList({"MainMenu"});
    MakeManagers();
    sound->SelectionSound = engine::AudioClip::Create("Tick", std::vector<std::int16_t>(100, 0), 1, 1000);
    getTopBarInfo* bar = MakeBar();
    h.Step();
    bar->PlaySettingButtonSound();
    // The tick uses efxSource, whereas the play and close sounds use SeparateSource.
    EXPECT_EQ(sound->efxSource->clip, sound->SelectionSound);
    bar->Home();
    // One frame is enough here, while the play button waits a second before its load.
    h.Step();
    EXPECT_EQ(menus, 1);
}

// Uses no fixture, so it installs its store and takes it away itself. Balances must be read from
// the store on every call: after the outside write of 70, adding 5 gives 75, where a remembered
// 120 would give 125.
TEST(GameDataTest, BalancesFollowTheStoreEvenWhenOthersWriteIt) {
    engine::SetCurrentStore(engine::Store::InMemory());
    GameData::SetCoins(120);
    EXPECT_EQ(engine::Prefs().GetInt("coins", 0), 120);
    EXPECT_EQ(GameData::Coins(), 120);
    engine::Prefs().SetInt("coins", 70);  // a shop purchase writes the store directly
    EXPECT_EQ(GameData::Coins(), 70);
    GameData::SetCoins(GameData::Coins() + 5);
    EXPECT_EQ(engine::Prefs().GetInt("coins", 0), 75);
    GameData::SetGems(3);
    EXPECT_EQ(engine::Prefs().GetInt("Gems", 0), 3);
    EXPECT_EQ(GameData::Gems(), 3);
    engine::SetCurrentStore(nullptr);
}

// The sound button.

class SoundsButtonTest : public ManagersTest {
protected:
    // Builds two sources under a group and a button that controls them, and hands the group back
    // through the reference. The button stays inactive until its fields are set, because
    // activation already applies the saved state to picture and volumes.
    SoundsButton* MakeButton(engine::GameObject*& group) {
        group = engine::CreateObject("Sounds");
        for (const char* n : {"A", "B"})
            engine::CreateObject(n, &group->transform())->AddComponent<engine::AudioSource>();
        engine::GameObject* buttonObject = engine::CreateObject("SoundButton");
        buttonObject->SetActive(false);
        auto* button = buttonObject->AddComponent<SoundsButton>();
        button->soundsParent = &group->transform();
        button->image = buttonObject->AddComponent<engine::Image>();
        // Two separate sprites, so comparing pointers shows which one is displayed.
        button->soundOnSprite = std::make_shared<engine::Sprite>();
        button->soundOffSprite = std::make_shared<engine::Sprite>();
        buttonObject->SetActive(true);
        return button;
    }
    // Each child must carry an AudioSource, as the component is used without a null check. The
    // test that adds a child without one does not call this.
    static std::vector<float> Volumes(engine::GameObject* group) {
        std::vector<float> volumes;
        for (engine::Transform* child : group->transform().children())
            volumes.push_back(child->gameObject().GetComponent<engine::AudioSource>()->volume);
        return volumes;
    }
};

TEST_F(SoundsButtonTest, SavedOffShowsOffAndMutesThenAPressTurnsOnAndSaves) {
    // The stored flag is reversed: 1 is off and 0 is on. The volumes run the other way, 0 when
    // muted and 1 when on.
    engine::Prefs().SetInt("SOUNDS", 1);
    engine::GameObject* group = nullptr;
    SoundsButton* button = MakeButton(group);
    EXPECT_FALSE(SoundsButton::IsSoundOn());
    EXPECT_EQ(button->image->sprite, button->soundOffSprite);
    // No step has run yet, so both the picture and the muting come from activation.
    EXPECT_EQ(Volumes(group), (std::vector<float>{0, 0}));
    button->SwitchSoundState();
    EXPECT_TRUE(SoundsButton::IsSoundOn());
    EXPECT_EQ(button->image->sprite, button->soundOnSprite);
    EXPECT_EQ(Volumes(group), (std::vector<float>{1, 1}));
    // The fallback of -1 shows that the 0 was really saved and is not a missing key.
    EXPECT_EQ(engine::Prefs().GetInt("SOUNDS", -1), 0);
}

TEST_F(SoundsButtonTest, AChildWithoutASourceIsAConfigurationError) {
    engine::GameObject* group = nullptr;
    SoundsButton* button = MakeButton(group);
    engine::CreateObject("NoSource", &group->transform());
    // The child was added after activation, so the children have to be looked up again on this
    // call for the error to appear.
    button->SetSounds(0);
    EXPECT_TRUE(h.log().Contains("has no AudioSource"));
}

// The safe area.

struct SafeAreaCase {
    int width, height;
    engine::Rect safe;
    // The expected anchors: the safe rectangle's near and far corners as fractions of the screen,
    // from 0 to 1.
    engine::Vector2 min, max;
};

// Test names show the case, not its bytes.
void PrintTo(const SafeAreaCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << "Safe(" << c.safe.x << "," << c.safe.y << "," << c.safe.width << ","
        << c.safe.height << ")";
}

class SafeAreaTest : public ManagersTest, public ::testing::WithParamInterface<SafeAreaCase> {};

TEST_P(SafeAreaTest, AnchorsCoverTheSafeArea) {
    const SafeAreaCase& c = GetParam();
    // Screen and safe area come first, because SafeArea sets the anchors as soon as it is added;
    // the checks below run without a step.
    h.SetScreen(c.width, c.height);
    h.runtime().input().safeArea = c.safe;
    engine::GameObject* panel = engine::CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    auto* safeArea = panel->AddComponent<SafeArea>();
    EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-4f);
    EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-4f);
    EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-4f);
    EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-4f);
    EXPECT_EQ(safeArea->lastSafeArea(), c.safe);

    // Reactivated without a change of the safe area: nothing moves.
    rect->anchorMin = {0.25f, 0.25f};
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(rect->anchorMin, engine::Vector2(0.25f, 0.25f));
}

// In the second case the area starts at y = 100 and is 2200 high, so it ends at 2300 of 2400. In
// the third it starts at x = 90 and is 2220 wide, ending at 2310 of 2400.
INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaTest,
    ::testing::Values(SafeAreaCase{1080, 2400, {0, 0, 1080, 2400}, {0, 0}, {1, 1}},
                      SafeAreaCase{1080, 2400, {0, 100, 1080, 2200}, {0, 100.0f / 2400}, {1, 2300.0f / 2400}},
                      SafeAreaCase{2400, 1080, {90, 0, 2220, 1080}, {90.0f / 2400, 0}, {2310.0f / 2400, 1}}));

TEST_F(ManagersTest, ASafeAreaThatChangesIsAppliedOnTheNextActivation) {
    h.SetScreen(1080, 2400);
    h.runtime().input().safeArea = {0, 0, 1080, 2400};
    engine::GameObject* panel = engine::CreateObject("Panel");
    auto* rect = panel->AddComponent<engine::RectTransform>();
    panel->AddComponent<SafeArea>();
    // The panel is already active, so this change needs the reactivation below to take effect. The
    // bottom anchor becomes 120 / 2400 = 0.05 and the top one (120 + 2160) / 2400 = 0.95.
    h.runtime().input().safeArea = {0, 120, 1080, 2160};
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_NEAR(rect->anchorMin.y, 0.05f, 1e-4f);
    EXPECT_NEAR(rect->anchorMax.y, 0.95f, 1e-4f);
}

TEST_F(ManagersTest, BackgroundChangerShowsTheChosenPictureOrLogsAnEmptyList) {
    engine::Random::Seed(11);
    engine::GameObject* o = engine::CreateObject("Background");
    auto* changer = o->AddComponent<BackgroundChanger>();
    changer->BgPanel = o->AddComponent<engine::Image>();
    changer->BG = {std::make_shared<engine::Sprite>(), std::make_shared<engine::Sprite>(),
                   std::make_shared<engine::Sprite>()};
    h.Step();
    // GetRandomBG holds the chosen index. Its range is checked before it is used on BG, and no
    // exact value is expected, so the test does not depend on how the generator turns a seed into
    // a number.
    ASSERT_GE(changer->GetRandomBG, 0);
    ASSERT_LT(changer->GetRandomBG, 3);
    EXPECT_EQ(changer->BgPanel->sprite, changer->BG[changer->GetRandomBG]);

    auto* empty = engine::CreateObject("Empty")->AddComponent<BackgroundChanger>();
    h.Step();
    EXPECT_TRUE(h.log().Contains("BG has no pictures"));
    // With an empty list the index stays 0, which is then not a valid position in BG.
    EXPECT_EQ(empty->GetRandomBG, 0);
}

}  // namespace
}  // namespace lather
