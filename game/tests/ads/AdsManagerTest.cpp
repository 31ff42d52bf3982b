/*
 * Tests the ads manager, its consent dialog, the start-up scene switch and the advert lock overlay
 * against the built-in test network. AdsTest holds the harness and the builders, and the other
 * fixtures add a dialog, scenes, an overlay or the shipped content to it. Time moves only when a
 * test steps the harness, and the waits are picked to fall just before or just after the network's
 * own times. The network's counters of loads and shows then tell whether something was asked for
 * once, twice or not at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ConsentAgeSlider.h"
#include "game/ads/ConsentManager.h"
#include "game/ads/MediationAdsProvider.h"
#include "game/ads/RewardedButton.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

using Account = AdsManager::Account;

// An ads manager on the built-in test network (it starts at once, loads in 1 s, an advert runs 5 s
// and closes by itself rewarded; a failed load is tried again after 3 s).
class AdsTest : public ::testing::Test {
protected:
    // The harness is a member, so it exists before this body runs. A new in-memory store for each
    // test keeps an unlock written by one from showing up in the next.
    AdsTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
    }
    // The body of a destructor runs before the members go, so the store is dropped while the
    // harness still exists.
    ~AdsTest() override { engine::SetCurrentStore(nullptr); }

    engine::TestAdNetwork& network() { return *engine::DeviceServices::Of(h.runtime()).testAdNetwork(); }

    // The manager is set up before it wakes, as content would set it.
    AdsManager* MakeManager(Account account, const std::function<void(AdsManager&)>& configure = {}) {
        engine::GameObject* object = engine::CreateObject("Ads");
        // Without this, AddComponent would wake the manager at once, with its default account and
        // before configure has run.
        object->SetActive(false);
        AdsManager* ads = object->AddComponent<AdsManager>();
        ads->accountName = account;
        if (configure) configure(*ads);
        object->SetActive(true);
        return ads;
    }
    // A manager whose advert is loaded.
    AdsManager* ReadyManager() {
        AdsManager* ads = MakeManager(Account::GooglePlay);
        // Loading takes 1 s; the extra tenth leaves room for the frames in which the service
        // starts.
        h.StepSeconds(1.1f);
        EXPECT_TRUE(network().IsRewardedAdReady());
        return ads;
    }
    int Errors(const char* text) { return h.log().Count(engine::LogLevel::Error, text); }

    testkit::Harness h;
};

TEST_F(AdsTest, StartsTheServiceWithItsPrivacyDialogAndKeepsOneAdvertLoaded) {
    AdsManager* ads = MakeManager(Account::GooglePlay);
    // No step has run yet, so the provider and its configuration must already be there when the
    // manager has woken.
    ASSERT_NE(ads->provider(), nullptr);
    EXPECT_EQ(AdsManager::Instance.Get(), ads);
    EXPECT_TRUE(network().autoRetry());
    EXPECT_TRUE(network().config().showPrivacyDialog);
    EXPECT_EQ(network().config().privacyPolicyAddress, MediationAdsProvider::kGooglePlayPublisher1Privacy);
    EXPECT_EQ(network().config().userAgreementAddress, "");
    EXPECT_FALSE(network().config().appKey.empty());
    // Two frames are enough for the service to start but far too short for the 1 s load.
    h.Step(2);
    EXPECT_TRUE(network().initialized());
    EXPECT_FALSE(network().IsRewardedAdReady());
    h.StepSeconds(1.0f);
    EXPECT_TRUE(ads->CheckRewardIsAvailable());
    // The availability check just before must not have started another load, since an advert was
    // ready.
    EXPECT_EQ(network().loadsStarted(), 1);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// Each row sets the choices of both stores, so it also shows that the one belonging to the other
// store is not read: the first row has Account2 for the App Store, yet expects Publisher1's page.
struct PrivacyCase {
    Account account;
    AdsManager::MediationGooglePlayPrivacyPolicyAccount googlePlay;
    AdsManager::MediationAppStorePrivacyPolicyAccount appStore;
    std::string expected;
};

TEST_F(AdsTest, ThePrivacyPageFollowsTheStoreAccountAndItsChoice) {
    using G = AdsManager::MediationGooglePlayPrivacyPolicyAccount;
    using A = AdsManager::MediationAppStorePrivacyPolicyAccount;
    const std::string custom = "https://lather.example/own-privacy";
    const std::vector<PrivacyCase> cases = {
        {Account::GooglePlay, G::Publisher1, A::Account2, MediationAdsProvider::kGooglePlayPublisher1Privacy},
        {Account::GooglePlay, G::Publisher2, A::Account1, MediationAdsProvider::kGooglePlayPublisher2Privacy},
        {Account::GooglePlay, G::Publisher3, A::Account1, MediationAdsProvider::kGooglePlayPublisher3Privacy},
        {Account::GooglePlay, G::AddManually, A::Account1, custom},
        {Account::AppStore, G::Publisher2, A::Account1, MediationAdsProvider::kAppStoreAccount1Privacy},
        {Account::AppStore, G::Publisher1, A::Account2, ""},
        {Account::AppStore, G::Publisher1, A::Account3, ""},
        {Account::AppStore, G::Publisher1, A::AddManually, custom},
        {Account::Amazon, G::Publisher1, A::Account1, ""},  // left unset
    };
    for (const PrivacyCase& c : cases) {
        // Packs the three choices into one number, account in the hundreds, so that a failure
        // message tells which row it came from.
        SCOPED_TRACE(static_cast<int>(c.account) * 100 + static_cast<int>(c.googlePlay) * 10 +
                     static_cast<int>(c.appStore));
        engine::GameObject* object = engine::CreateObject("Settings");
        AdsManager* settings = object->AddComponent<AdsManager>();  // a second manager: it removes its object
        settings->accountName = c.account;
        settings->mediationAdGooglePlayPrivacyPolicyAccount = c.googlePlay;
        settings->mediationAdAppStorePrivacyPolicyAccount = c.appStore;
        settings->customMediationAdPrivacyPolicy = custom;
        MediationAdsProvider* provider = object->AddComponent<MediationAdsProvider>();
        // Called directly and read back with no step in between, so the test covers the mapping
        // from settings to links and not the start of the service.
        provider->SetMediationAccountData();
        EXPECT_EQ(provider->privacyPolicyLink(), c.expected);
        EXPECT_EQ(provider->termOfServiceLink(), "");
    }
}

TEST_F(AdsTest, WithoutAStoreAccountEveryRequestIsRefusedWithAnErrorAndNoAdvertIsServed) {
    AdsManager* ads = MakeManager(Account::None);
    h.StepSeconds(2.0f);
    EXPECT_FALSE(network().initialized());
    EXPECT_EQ(network().loadsStarted(), 0);
    EXPECT_FALSE(ads->CheckRewardIsAvailable());
    bool rewarded = false;
    ads->ShowRewardAd([&](const std::string&) { rewarded = true; }, nullptr, nullptr);
    ads->OnConsentUser(true, 30);
    // One error for each refused request: the availability check, the show and the consent.
    EXPECT_EQ(Errors(AdsManager::kNoAccountError), 3);
    // Longer than a whole 5 s advert, so a reward that was merely late would be seen.
    h.StepSeconds(6.0f);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(network().showsRequested(), 0);
    // The age of 30 passed with the refused consent is not kept.
    EXPECT_EQ(ads->GetUserCurrentAge(), 0);
}

TEST_F(AdsTest, AWatchedAdvertPaysOnceWithRewardReceivedAndTheNextOneLoads) {
    AdsManager* ads = ReadyManager();
    std::vector<std::string> rewards;
    bool skipped = false;
    ads->ShowRewardAd([&](const std::string& s) { rewards.push_back(s); },
                      [&](const std::string&) { skipped = true; },
                      [&](const std::string&) { skipped = true; });
    // The advert runs 5 s, so nothing may be paid after 4.9 s, and the reward must be there after
    // 5.1 s.
    h.StepSeconds(4.9f);
    EXPECT_TRUE(rewards.empty());
    h.StepSeconds(0.2f);
    EXPECT_EQ(rewards, std::vector<std::string>{"Reward received"});
    // The callbacks went with that advert: a second one shown with none pays nobody.
    h.StepSeconds(1.1f);
    ASSERT_TRUE(network().IsRewardedAdReady());
    ads->ShowRewardAd(nullptr, nullptr, nullptr);
    h.StepSeconds(5.2f);
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_FALSE(skipped);
    // One load before the first advert and one after each of the two that were shown.
    EXPECT_EQ(network().loadsStarted(), 3);
}

TEST_F(AdsTest, AnAdvertClosedEarlyPaysNothingAndANewOneIsLoaded) {
    AdsManager* ads = ReadyManager();
    bool rewarded = false;
    ads->ShowRewardAd([&](const std::string&) { rewarded = true; }, nullptr, nullptr);
    // Stops 2 s into a 5 s advert, well before the reward is earned.
    h.StepSeconds(2.0f);
    network().CloseShownAd();
    // The next load starts on closing and takes 1 s, so it is done by now.
    h.StepSeconds(1.1f);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(network().IsRewardedAdReady());
    EXPECT_EQ(network().loadsStarted(), 2);
}

TEST_F(AdsTest, WithNoAdvertLoadedNothingIsShownAndNoCallbackRuns) {
    AdsManager* ads = MakeManager(Account::GooglePlay);
    h.Step(2);  // started, still loading
    bool rewarded = false;
    ads->ShowRewardAd([&](const std::string&) { rewarded = true; }, nullptr, nullptr);
    // Asks the provider directly as well, since its return value says outright that the show was
    // refused.
    EXPECT_FALSE(
        ads->provider()->ShowRewardedAd([&](const std::string&) { rewarded = true; }, nullptr, nullptr));
    // A load of 1 s and an advert of 5 s fit into these 7 s, so a request that was kept and shown
    // later would be caught.
    h.StepSeconds(7.0f);
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(network().showsRequested(), 0);
}

TEST_F(AdsTest, AFailedLoadIsTriedAgainByTheService) {
    // Set before the manager is made, so that its very first load already fails.
    network().failLoads = true;
    AdsManager* ads = MakeManager(Account::GooglePlay);
    h.StepSeconds(1.1f);
    EXPECT_EQ(network().loadsStarted(), 1);
    EXPECT_FALSE(ads->CheckRewardIsAvailable());  // asks for a load; one is already waiting to retry
    h.StepSeconds(3.0f);
    // Only the retry has added a load; the availability check above did not start one of its own.
    EXPECT_EQ(network().loadsStarted(), 2);
    network().failLoads = false;
    h.StepSeconds(4.2f);  // the second load fails too, its retry loads
    EXPECT_EQ(network().loadsStarted(), 3);
    EXPECT_TRUE(ads->CheckRewardIsAvailable());
    EXPECT_TRUE(h.log().Contains("Rewarded ad failed to load"));
}

TEST_F(AdsTest, AnAdvertThatFailsToOpenPaysNothingAndIsLoadedAgain) {
    AdsManager* ads = ReadyManager();
    network().failShows = true;
    bool rewarded = false;
    ads->ShowRewardAd([&](const std::string&) { rewarded = true; }, nullptr, nullptr);
    // Cleared right after the request, so the failure belongs to this one show. The 1.2 s that
    // follow are enough for the 1 s reload.
    network().failShows = false;
    h.StepSeconds(1.2f);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(network().IsRewardedAdReady());
    EXPECT_EQ(network().loadsStarted(), 2);
}

// The age and consent dialog, made in code as content would make it.
class ConsentTest : public AdsTest {
protected:
    engine::GameObject* MakeDialogTemplate() {
        engine::GameObject* dialog = h.runtime().CreateTemplate("ConsentDialog");
        auto* consent = dialog->AddComponent<ConsentManager>();
        consent->ageCounter = engine::CreateObject("Age", &dialog->transform())->AddComponent<engine::Text>();
        consent->continueButton =
            engine::CreateObject("Continue", &dialog->transform())->AddComponent<engine::Button>();
        // Names the dialog's own object, which is what pressing continue hides.
        consent->consentDialogue = dialog;
        return dialog;
    }
};

TEST_F(ConsentTest, TheDialogIsShownOnlyWhenAskedForAndItsContinueStartsTheService) {
    engine::GameObject* dialogTemplate = MakeDialogTemplate();
    AdsManager* ads = MakeManager(Account::GooglePlay, [&](AdsManager& a) {
        a.userConsent = AdsManager::UserConsent::ShowConsent;
        a.consentDialogue = dialogTemplate;
        a.privacyPolicyLink = "https://lather.example/privacy";
        a.termOfUseLink = "https://lather.example/terms";
    });
    h.Step();
    // Looks for the copy that the manager made, as the test itself only built a template.
    ConsentManager* dialog = engine::FindObjectOfType<ConsentManager>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ads->provider(), nullptr);
    // Long enough for a service started at once to be running, so it is the dialog that holds it
    // back.
    h.StepSeconds(2.0f);
    EXPECT_FALSE(network().initialized());

    // Age 0 counts as no age given, so the button stays locked.
    dialog->OnSliderValueChange(0);
    EXPECT_EQ(dialog->ageCounter->text, "0 Year(s) old");
    EXPECT_FALSE(dialog->continueButton->interactable);
    dialog->OnSliderValueChange(18.6f);
    EXPECT_EQ(dialog->ageCounter->text, "18.6 Year(s) old");
    EXPECT_TRUE(dialog->continueButton->interactable);
    dialog->OnPrivacyPolicyButtonClicked();
    dialog->OnTermsOfUserButtonClicked();
    // The links are recorded by the test device instead of being opened, in the order of the
    // clicks.
    EXPECT_EQ(engine::DeviceServices::Of(h.runtime()).recordingLinks()->opened,
              (std::vector<std::string>{"https://lather.example/privacy", "https://lather.example/terms"}));

    dialog->OnConsentButtonPressed();
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    // The text shows 18.6 as it came from the slider, while the stored age drops the fraction;
    // rounding would have given 19.
    EXPECT_EQ(ads->GetUserCurrentAge(), 18);
    ASSERT_NE(ads->provider(), nullptr);
    h.StepSeconds(1.2f);
    EXPECT_TRUE(network().IsRewardedAdReady());
    // A second press does not start the ads twice.
    dialog->OnConsentButtonPressed();
    EXPECT_TRUE(h.log().Contains("already started"));
}

TEST_F(ConsentTest, WithoutTheDialogNoneIsMadeAndTheServiceStartsAtOnce) {
    engine::GameObject* dialogTemplate = MakeDialogTemplate();
    // The template is set but userConsent keeps its default, so having a dialog is not enough to
    // show it.
    MakeManager(Account::GooglePlay, [&](AdsManager& a) { a.consentDialogue = dialogTemplate; });
    h.Step(2);
    EXPECT_EQ(engine::FindObjectOfType<ConsentManager>(), nullptr);
    EXPECT_TRUE(network().initialized());
}

TEST_F(ConsentTest, ConsentRefusedOrWithoutAStoreAccountStartsNothing) {
    AdsManager* ads = MakeManager(Account::GooglePlay, [&](AdsManager& a) {
        a.userConsent = AdsManager::UserConsent::ShowConsent;
        a.consentDialogue = MakeDialogTemplate();
    });
    // The age is given but the consent is not, and that alone must keep the provider from being
    // made.
    ads->OnConsentUser(false, 40);
    EXPECT_EQ(ads->provider(), nullptr);
    ads->accountName = Account::None;
    ads->OnConsentUser(true, 40);
    EXPECT_EQ(ads->provider(), nullptr);
    EXPECT_EQ(ads->GetUserCurrentAge(), 0);
    // Only the second call logs this error; a refused consent is no account problem.
    EXPECT_EQ(Errors(AdsManager::kNoAccountError), 1);
}

// Scenes made in code: the start-up scene holds the manager, the next ones hold copies of it.
class SplashTest : public AdsTest {
protected:
    void Build(std::vector<std::string> scenes, AdsManager::SplashSceneSwitcher splash) {
        for (const std::string& scene : scenes) {
            // The loader runs when the scene is loaded, which can be after Build has returned, so
            // it takes its own copies of the name and the setting. Only the fixture is reached by
            // pointer, and it outlives the scenes.
            h.runtime().RegisterScene(scene, [this, scene, splash] {
                loaded.push_back(scene);
                MakeManager(Account::GooglePlay, [&](AdsManager& a) {
                    a.splashSceneSwitch = splash;
                    a.splashSceneSwitchTime = 1;
                });
            });
        }
        h.runtime().SetBuildList(scenes);
        // An ASSERT leaves just the function it stands in, and needs that function to return void.
        ASSERT_TRUE(h.runtime().LoadSceneNow(scenes[0]));
    }
    std::vector<std::string> loaded;
};

TEST_F(SplashTest, TheFirstSceneMovesOnToTheSecondAfterTheSwitchTimeAndTheLaterCopyRemovesItself) {
    Build({"Startup", "MainMenu"}, AdsManager::SplashSceneSwitcher::Enable);
    AdsManager* first = AdsManager::Instance.Get();
    // The switch time is 1 s: 0.9 s must still be in the first scene, 1.1 s in the second.
    h.StepSeconds(0.9f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Startup"}));
    h.StepSeconds(0.2f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Startup", "MainMenu"}));
    // Gives the copy from the second scene a frame in which to be removed before the managers are
    // counted.
    h.Step();
    EXPECT_EQ(AdsManager::Instance.Get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<MediationAdsProvider>().size(), 1u);
    // The copy's own switch never runs: the menu stays.
    h.StepSeconds(3.0f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "MainMenu");
    EXPECT_TRUE(first->CheckRewardIsAvailable());
}

TEST_F(SplashTest, DisabledItStays) {
    Build({"Startup", "MainMenu"}, AdsManager::SplashSceneSwitcher::Disable);
    // Build sets a switch time of 1 s, so 8 s would show a switch that ran in spite of the
    // setting.
    h.StepSeconds(8.0f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Startup"}));
}

TEST_F(SplashTest, ABuildOfOneSceneStaysWithAWarning) {
    Build({"Startup"}, AdsManager::SplashSceneSwitcher::Enable);
    // Past the 1 s switch time, so the switch has been tried and has found no second scene in the
    // build list.
    h.StepSeconds(1.5f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Startup"}));
    EXPECT_TRUE(h.log().Contains("no scene after the start-up scene"));
}

// A lock overlay that one watched advert removes.
class RewardedButtonTest : public AdsTest {
protected:
    RewardedButton* MakeOverlay() {
        engine::GameObject* object = engine::CreateObject("AdLock");
        // Kept inactive until prefName is set, because the overlay looks up that key when it
        // wakes.
        object->SetActive(false);
        object->AddComponent<engine::Button>();
        RewardedButton* overlay = object->AddComponent<RewardedButton>();
        overlay->prefName = "FreeMoldUnlocked";
        object->SetActive(true);
        return overlay;
    }
};

TEST_F(RewardedButtonTest, PressedWithNoAdvertLoadedNothingHappens) {
    MakeManager(Account::GooglePlay);
    RewardedButton* overlay = MakeOverlay();
    h.Step(2);
    // The button itself accepts the press; it is the missing advert that leaves the overlay in
    // place.
    EXPECT_TRUE(overlay->GetComponent<engine::Button>()->Click());
    // As long as a load and a full advert together, so a press remembered until the advert is
    // loaded would show here.
    h.StepSeconds(7.0f);
    EXPECT_TRUE(overlay->gameObject().activeSelf());
    EXPECT_FALSE(engine::Prefs().HasKey("FreeMoldUnlocked"));
}

TEST_F(RewardedButtonTest, TheEarnedRewardOpensItForGood) {
    ReadyManager();
    RewardedButton* overlay = MakeOverlay();
    // Shown again before the press: still one advert a press.
    overlay->gameObject().SetActive(false);
    overlay->gameObject().SetActive(true);
    overlay->GetComponent<engine::Button>()->Click();
    h.StepSeconds(5.2f);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_TRUE(overlay->isItemUnlocked);
    EXPECT_EQ(engine::Prefs().GetInt("FreeMoldUnlocked"), 1);
    // A press handler added again at each showing would have asked for two adverts here.
    EXPECT_EQ(network().showsRequested(), 1);
    // Uses the same prefName, so it finds the stored 1 while waking and hides itself without an
    // advert.
    RewardedButton* next = MakeOverlay();  // the next start
    EXPECT_FALSE(next->gameObject().activeSelf());
    EXPECT_TRUE(next->isItemUnlocked);
}

// The shipped consent dialog, driven through the pointer: drag the age slider, then continue.
TEST_F(ConsentTest, TheShippedDialogTakesAnAgeFromItsSliderAndStartsTheAds) {
    engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
    content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
    engine::RenderSystem::Of(h.runtime());
    engine::GameObject* dialogTemplate = content.LoadTemplate("templates/ui/ConsentDialog.json");
    ASSERT_NE(dialogTemplate, nullptr);
    AdsManager* ads = MakeManager(Account::GooglePlay, [&](AdsManager& a) {
        a.userConsent = AdsManager::UserConsent::ShowConsent;
        a.consentDialogue = dialogTemplate;
    });
    h.Step(2);
    ConsentManager* dialog = engine::FindObjectOfType<ConsentManager>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ageCounter->text, "0 Year(s) old");
    EXPECT_FALSE(dialog->continueButton->interactable);
    // A locked button reports the click as not taken.
    EXPECT_FALSE(dialog->continueButton->Click());

    auto centre = [](engine::GameObject& o) {
        engine::Vector2 c{0};
        // A quarter of each of the four corners adds up to their mean, the middle of the element.
        for (const engine::Vector2& corner : o.GetComponent<engine::RectTransform>()->ScreenCorners())
            c += corner * 0.25f;
        return c;
    };
    auto* slider = engine::FindObjectOfType<ConsentAgeSlider>();
    ASSERT_NE(slider, nullptr);
    const engine::Vector2 middle = centre(slider->gameObject());
    // Pressing 100 to the left and then dragging to the middle shows that the slider follows the
    // move and not just the press. Each pointer event gets its own step, so that it is handled in
    // a separate frame.
    h.Down(middle.x - 100, middle.y);
    h.Step();
    h.Move(middle.x, middle.y);
    h.Step();
    h.Up(middle.x, middle.y);
    h.Step();
    // The middle of the slider stands for 50, and the fill of 0.5 below has to agree with it.
    EXPECT_EQ(slider->value, 50);
    EXPECT_EQ(dialog->ageCounter->text, "50 Year(s) old");
    EXPECT_NEAR(slider->fill->fillAmount, 0.5f, 1e-6f);
    ASSERT_TRUE(dialog->continueButton->interactable);
    // Choosing an age starts nothing yet; the provider comes with the continue press.
    EXPECT_EQ(ads->provider(), nullptr);

    const engine::Vector2 button = centre(dialog->continueButton->gameObject());
    h.Down(button.x, button.y);
    h.Step();
    h.Up(button.x, button.y);
    h.Step();
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(ads->GetUserCurrentAge(), 50);
    h.StepSeconds(1.2f);
    EXPECT_TRUE(network().IsRewardedAdReady());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// The shipped scenes: the start-up scene's manager lives on, and a scene started on its own has one.
class ShippedAdsTest : public AdsTest {
protected:
    ShippedAdsTest() {
        // The result is kept in a member because a constructor cannot use ASSERT; the tests check
        // it first.
        installed = testkit::UseContent(h);
        engine::RenderSystem::Of(h.runtime());
    }
    bool installed = false;
};

TEST_F(ShippedAdsTest, TheStartUpSceneMovesOnAfterOneSecondAndItsManagerServesTheMenu) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("Startup"));
    AdsManager* first = AdsManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->accountName, Account::GooglePlay);
    // The same 0.9 s and 1.1 s around the switch time as with the scenes made in code, here with
    // the time set in the shipped scene.
    h.StepSeconds(0.9f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "Startup");
    h.StepSeconds(0.2f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "MainMenu");
    h.Step();
    EXPECT_EQ(AdsManager::Instance.Get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(first->CheckRewardIsAvailable());
}

TEST_F(ShippedAdsTest, EverySceneStartedOnItsOwnHasAnAdsManagerThatStaysInIt) {
    ASSERT_TRUE(installed);
    for (const char* scene : {"MainMenu", "SoapCutting", "Bonuslevel"}) {
        SCOPED_TRACE(scene);
        // A harness for each scene gives it a runtime of its own, so a manager that outlived the
        // previous scene cannot pass for this one's.
        testkit::Harness own;
        ASSERT_TRUE(testkit::UseContent(own));
        engine::RenderSystem::Of(own.runtime());
        ASSERT_TRUE(own.runtime().LoadSceneNow(scene));
        ASSERT_NE(AdsManager::Instance.Get(), nullptr);
        // Longer than the start-up scene's 1 s switch, so a scene that moved on would be noticed,
        // and long enough for the 1 s load that the availability check needs.
        own.StepSeconds(2.5f);
        EXPECT_EQ(own.runtime().ActiveScene().name, scene);
        EXPECT_TRUE(AdsManager::Instance->CheckRewardIsAvailable());
        EXPECT_EQ(engine::FindObjectsOfType<AdsManager>().size(), 1u);
    }
}

}  // namespace
}  // namespace lather
