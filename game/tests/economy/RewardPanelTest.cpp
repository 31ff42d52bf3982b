/*
 * Checks the reward panel and the main menu's free coins on hand-built objects, without loading a
 * scene. The fixture puts in place the store, the sound and ads managers, the top bar and the
 * unlock panel; MakePanel then adds a panel whose button's tag selects the reward. A press runs
 * the panel's two steps, an advert may play for about 5 s, and the tests read the outcome from the
 * stored values, the top bar text and the error log. FreeCoinClaimTest skips panel and advert and
 * calls the menu's Claim directly. Time moves only when a test steps the harness, so each test has
 * to step long enough for adverts to load and finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/economy/ObjectItemKey.h"
#include "game/economy/RewardPanelController.h"
#include "game/economy/UnlockPanel.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/UIManager.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// A reward panel with one button, the ads manager with an advert loaded, and the singletons the
// rewards reach: the sound manager, a top bar, the unlock panel and the main menu's UIManager.
class RewardPanelTest : public ::testing::Test {
protected:
    RewardPanelTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        engine::GameObject* managers = engine::CreateObject("Managers");
        // Switched off while it is being wired, so that the components start only once the sound
        // source, the clip and the account are set.
        managers->SetActive(false);
        auto* sound = managers->AddComponent<SoundManager>();
        sound->efxSource =
            engine::CreateObject("Effects", &managers->transform())->AddComponent<engine::AudioSource>();
        // 441 zero samples at 44100 a second make 10 ms of silence: enough of a clip to recognise
        // by its pointer.
        sound->SelectionSound =
            engine::AudioClip::Create("tick", std::vector<std::int16_t>(441, 0), 1, 44100);
        managers->AddComponent<AdsManager>()->accountName = AdsManager::Account::GooglePlay;
        managers->SetActive(true);
        // An advert needs about a second to load, and a panel opened earlier would find none
        // ready.
        h.StepSeconds(1.1f);
        EXPECT_TRUE(network().IsRewardedAdReady());

        // Set up by hand, not started: their own start steps are not what is tested here.
        engine::GameObject* bar = engine::CreateObject("TopBar");
        bar->SetActive(false);
        topBar = bar->AddComponent<getTopBarInfo>();
        topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        // An object that stays inactive does not run its start steps, so the instance is assigned
        // by hand here and for the unlock panel below.
        getTopBarInfo::Instance = topBar;
        engine::GameObject* unlockObject = engine::CreateObject("Unlock");
        unlockObject->SetActive(false);
        unlock = unlockObject->AddComponent<UnlockPanel>();
        unlock->UnlockedObjects.emplace_back(Nested("Lock", "Knife2", "Card"));
        unlock->BoughtObjects.emplace_back(Nested("Lock", "Item0", "Selection"));
        UnlockPanel::Instance = unlock;
    }
    // The current store is global and would otherwise stay set after the test. The harness still
    // exists at this point, since members are destroyed after this body.
    ~RewardPanelTest() override { engine::SetCurrentStore(nullptr); }

    // Builds from the outside in, as each object needs its parent's transform, and returns the
    // innermost one.
    engine::GameObject* Nested(const std::string& name, const std::string& parent,
                               const std::string& grandparent) {
        engine::GameObject* top = engine::CreateObject(grandparent);
        engine::GameObject* middle = engine::CreateObject(parent, &top->transform());
        return engine::CreateObject(name, &middle->transform());
    }
    // A panel whose one button carries `tag` and calls the panel's two steps, as content binds them.
    RewardPanelController* MakePanel(const std::string& tag) {
        engine::GameObject* panelObject = engine::CreateObject("RewardPanel");
        panelObject->SetActive(false);
        RewardPanelController* panel = panelObject->AddComponent<RewardPanelController>();
        engine::GameObject* buttonObject = engine::CreateObject("RewardButton", &panelObject->transform());
        buttonObject->SetTag(tag);
        auto* button = buttonObject->AddComponent<engine::Button>();
        // Both listeners copy this handle, because the local itself is gone once MakePanel
        // returns.
        engine::Ref<RewardPanelController> ref(panel);
        button->onClick.AddListener([ref] { ref->OnRewardButtonPressed(); });
        button->onClick.AddListener([ref] { ref->OnRewardADButtonPressed(); });
        panel->rewardButton = buttonObject;
        // Comes last: on opening, the panel decides from the advert's readiness whether its button
        // is on, so the button must be attached by then.
        panelObject->SetActive(true);
        return panel;
    }
    engine::Button* ButtonOf(RewardPanelController* panel) {
        return panel->rewardButton->GetComponent<engine::Button>();
    }
    engine::TestAdNetwork& network() { return *engine::DeviceServices::Of(h.runtime()).testAdNetwork(); }

    // Members are built before the constructor's body runs, so the runtime exists before the first
    // object is created.
    testkit::Harness h;
    getTopBarInfo* topBar = nullptr;
    UnlockPanel* unlock = nullptr;
};

TEST_F(RewardPanelTest, EachTagDoesItsOwnThingAndThePanelHidesAtOnce) {
    // One row per tag. The balance starts at 500, so 500 in coinsAfterReward means that no coins
    // were paid; buttonHidden is about the button's own flag, not the panel around it.
    struct Case {
        const char* tag;
        bool advert;
        int coinsAfterReward;
        bool buttonHidden;
        bool itemClaimed;
    };
    const std::vector<Case> cases = {
        {"ClaimNewItem", false, 500, false, true},  {"TempReward", true, 500, true, false},
        {"FreeCoinsShop", true, 550, false, false}, {"Untagged", false, 500, false, false},
        {"multiplier", false, 500, false, false},  // tags are matched exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // A fresh store for each row, or the items claimed by the first row would still read as
        // bought in the later ones.
        engine::SetCurrentStore(engine::Store::InMemory());
        engine::Prefs().SetInt("coins", 500);
        h.StepSeconds(1.1f);  // the next advert loads
        ASSERT_TRUE(network().IsRewardedAdReady());
        // The network lives through all the rows and its count keeps growing, so only the
        // difference is checked.
        const int showsBefore = network().showsRequested();
        // Cleared so that the clip found after the press was set by this press and not by the row
        // before.
        SoundManager::instance->efxSource->clip = nullptr;
        RewardPanelController* panel = MakePanel(c.tag);
        EXPECT_EQ(RewardPanelController::Instance.Get(), panel);
        ASSERT_TRUE(ButtonOf(panel)->Click());
        EXPECT_FALSE(panel->gameObject().activeSelf());
        EXPECT_EQ(SoundManager::instance->efxSource->clip, SoundManager::instance->SelectionSound);
        EXPECT_EQ(network().showsRequested(), showsBefore + (c.advert ? 1 : 0));
        EXPECT_EQ(engine::Prefs().GetInt(ObjectItemKey(*unlock->UnlockedObjects[0], ItemKeySuffix::Bought)),
                  c.itemClaimed ? 1 : 0);
        EXPECT_EQ(engine::Prefs().GetInt(ObjectItemKey(*unlock->BoughtObjects[0], ItemKeySuffix::Bought)),
                  c.itemClaimed ? 1 : 0);
        // Outlasts an advert. For the rows without one it shows that nothing is paid late either.
        h.StepSeconds(5.2f);
        EXPECT_EQ(engine::Prefs().GetInt("coins"), c.coinsAfterReward);
        // The panel is already hidden here, yet activeSelf reads the button's own flag, so a
        // button left on still counts as shown.
        EXPECT_EQ(!panel->rewardButton->activeSelf(), c.buttonHidden);
        // Only the FreeCoinsShop row gets here, with 550. Where no coins are paid, the top bar is
        // not expected to be written.
        if (c.coinsAfterReward != 500) {
            EXPECT_EQ(topBar->Coins->text, std::to_string(c.coinsAfterReward));
        }
    }
}

TEST_F(RewardPanelTest, APanelOpenedWithNoAdvertReadyKeepsItsButtonOffWhileItLives) {
    network().failShows = true;
    network().ShowRewardedAd();  // uses the loaded advert up
    network().failShows = false;
    // Loading has to fail before time is stepped, or a new advert could replace the one just used
    // up.
    network().failLoads = true;
    h.Step(2);
    ASSERT_FALSE(network().IsRewardedAdReady());
    RewardPanelController* panel = MakePanel("Multiplier");
    EXPECT_FALSE(ButtonOf(panel)->interactable);
    EXPECT_FALSE(ButtonOf(panel)->Click());
    network().failLoads = false;
    // Long enough for loading to succeed again, so the button below stays off although an advert
    // is now ready.
    h.StepSeconds(4.5f);
    ASSERT_TRUE(network().IsRewardedAdReady());
    EXPECT_FALSE(ButtonOf(panel)->interactable);  // asked once, as the panel opened
    // A panel opened with the advert ready offers it.
    EXPECT_TRUE(ButtonOf(MakePanel("Multiplier"))->interactable);
}

TEST_F(RewardPanelTest, TheAdvertClosedEarlyPaysNothing) {
    engine::Prefs().SetInt("coins", 100);
    RewardPanelController* panel = MakePanel("FreeCoinsShop");
    ButtonOf(panel)->Click();
    // Closed 2 s in; the 5 s stepped afterwards pass the moment at which a full advert would have
    // paid.
    h.StepSeconds(2.0f);
    network().CloseShownAd();
    h.StepSeconds(5.0f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 100);
}

// The finish panel's and the menu's parts of a reward come from the scenes' folders; a program that never
// handed them in still pays and says what is missing, where calling the empty hook would end it.
TEST_F(RewardPanelTest, WithoutTheScenesPartsTheRewardStillPaysAndNamesWhatIsMissing) {
    // The hooks are static and shared by every test in the program. Restoring them in a destructor
    // works even when a failed ASSERT leaves the test early.
    struct Restore {
        RewardPanelController::SceneRewards saved = RewardPanelController::sceneRewards;
        ~Restore() { RewardPanelController::sceneRewards = saved; }
    } restore;
    ASSERT_TRUE(RewardPanelController::sceneRewards.showDoubledPay);  // handed in as the types register
    ASSERT_TRUE(RewardPanelController::sceneRewards.leaveFinishedLevel);
    ASSERT_TRUE(RewardPanelController::sceneRewards.claimMenuFreeCoins);
    // Empties all three hooks at once; the saved copy must have been taken before this.
    RewardPanelController::sceneRewards = {};
    engine::Prefs().SetInt("coins", 500);
    // The double pays this amount once more: 500 + 30 = 530. The panel does that itself, without
    // the hooks.
    engine::Prefs().SetInt("thisSession", 30);
    ASSERT_TRUE(ButtonOf(MakePanel("Multiplier"))->Click());
    h.StepSeconds(5.2f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 530);
    EXPECT_EQ(topBar->Coins->text, "530");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "nothing is set to show the doubled pay"), 1);
    h.StepSeconds(1.1f);  // the move on, a second later; meanwhile the next advert loads
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "nothing is set to leave the finished level"), 1);

    ASSERT_TRUE(ButtonOf(MakePanel("RewardedButton"))->Click());
    h.StepSeconds(5.2f);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "nothing is set to claim the main menu's free coins"),
              1);
    // The balance stays at 530 because the RewardedButton tag leaves the paying to the menu's
    // part, which is not set.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 530);
}

// The main menu's free coins: three buttons, each claim paying 50 more than the last.
class FreeCoinClaimTest : public RewardPanelTest {
protected:
    // Wired while inactive, like the fixture's managers. Only the first button starts clickable,
    // and with 0 buttons WatchAd stays empty.
    UIManager* MakeMenu(int buttons) {
        engine::GameObject* menuObject = engine::CreateObject("UIManager");
        menuObject->SetActive(false);
        UIManager* menu = menuObject->AddComponent<UIManager>();
        menu->FreeRewardPanel = engine::CreateObject("FreeRewardPanel");
        for (int i = 0; i < buttons; ++i) {
            engine::GameObject* ad =
                engine::CreateObject("Ad" + std::to_string(i), &menu->FreeRewardPanel->transform());
            ad->AddComponent<engine::Button>()->interactable = i == 0;
            menu->WatchAd.emplace_back(ad);
        }
        menu->CashPrefab = engine::CreateObject("Cash")->AddComponent<engine::ParticleSystem>();
        menuObject->SetActive(true);
        return menu;
    }
    // Lists the buttons in WatchAd order, so {false, true, false} means that only the second can
    // be pressed.
    std::vector<bool> Clickable(const UIManager& menu) {
        std::vector<bool> out;
        for (const auto& ad : menu.WatchAd) out.push_back(ad->GetComponent<engine::Button>()->interactable);
        return out;
    }
};

TEST_F(FreeCoinClaimTest, ThreeClaimsPayOneHundredThenFiftyMoreEachAndStartOverWorthOneHundredAndFifty) {
    UIManager* menu = MakeMenu(3);
    // The claims pay 100, 150 and 200, giving 100, 250 and 450. After the last button the turn
    // goes back to the first, but the amount goes back to 150, not 100.
    const std::vector<int> balances = {100, 250, 450};
    const std::vector<std::vector<bool>> clickable = {
        {false, true, false}, {false, false, true}, {true, false, false}};
    for (int claim = 0; claim < 3; ++claim) {
        SCOPED_TRACE(claim);
        // Each claim closes the panel, so it is opened again here; otherwise the check that it
        // closes would pass by itself from the second round on.
        menu->FreeRewardPanel->SetActive(true);
        menu->WatchAd[claim]->SetActive(false);  // its own reward panel hid it while the advert showed
        menu->Claim("Reward received");
        EXPECT_EQ(engine::Prefs().GetInt("coins"), balances[claim]);
        EXPECT_EQ(topBar->Coins->text, std::to_string(balances[claim]));
        EXPECT_EQ(Clickable(*menu), clickable[claim]);
        EXPECT_TRUE(menu->WatchAd[claim]->activeSelf());
        EXPECT_FALSE(menu->FreeRewardPanel->activeSelf());
        EXPECT_TRUE(menu->CashPrefab->isPlaying());
    }
    EXPECT_EQ(menu->activeAdButton(), 0);
    EXPECT_EQ(menu->rewardAmount(), 150);
}

TEST_F(FreeCoinClaimTest, WithNoButtonsTheClaimPaysAndThenStopsWithAnError) {
    UIManager* menu = MakeMenu(0);
    menu->Claim("Reward received");
    // The 100 coins are paid before the buttons are looked at. The error then ends the claim ahead
    // of the step that closes the panel, which is why it is still open.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 100);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "WatchAd"), 1);
    EXPECT_TRUE(menu->FreeRewardPanel->activeSelf());
}

}  // namespace
}  // namespace lather
