/*
 * Starts the ad service and passes reward requests on to its provider. Awake keeps one manager
 * alive across scenes and either opens the consent dialog or starts the ads directly; in the first
 * case the start waits until the dialog calls OnConsentUser. InitializeAds creates the provider,
 * and until then requests end in a warning or a plain false. Requests also need a store account to
 * be set.
 */
#include "game/ads/AdsManager.h"

#include "engine/content/ValueReaders.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/ads/MediationAdsProvider.h"

namespace lather {

void AdsManager::Awake() {
    // A second manager, for example after the first scene is loaded again, removes its whole
    // object and returns before it can open another dialog or start the ads twice. Instance keeps
    // pointing at the first one.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    // With ShowConsent nothing else is started here, not even the splash timer; both wait for
    // OnConsentUser.
    if (userConsent == UserConsent::ShowConsent) {
        if (consentDialogue)
            engine::Instantiate(*consentDialogue);
        else
            engine::Log::Error(
                "AdsManager on '{}': consentDialogue is not set, so consent can never be given", name());
    } else {
        InitializeAds();
    }
}

void AdsManager::InitializeAds() {
    // The provider doubles as the started flag, so a second call adds no second component and
    // starts no second splash timer.
    if (_adsProvider) {
        engine::Log::Warning("AdsManager on '{}': the ads are already started", name());
        return;
    }
    // The countdown runs from the start of the ads, so time spent in the consent dialog does not
    // count towards it.
    if (splashSceneSwitch == SplashSceneSwitcher::Enable) StartCoroutine(SwitchSceneLater());
    MediationAdsProvider* provider = gameObject().AddComponent<MediationAdsProvider>();
    _adsProvider = provider;
    provider->Initialize();
}

engine::Routine AdsManager::SwitchSceneLater() {
    // The setting is a whole number of seconds, and braces do not allow a silent int to float
    // conversion, hence the cast.
    co_await engine::WaitSeconds{static_cast<float>(splashSceneSwitchTime)};
    LoadMainScene();
}

void AdsManager::LoadMainScene() {
    // Scene 1 is the second entry of the build list, so the list needs at least two; with a count
    // of 1 only index 0 exists.
    if (engine::SceneManager::sceneCountInBuildSettings() > 1)
        engine::SceneManager::LoadScene(1);
    else
        engine::Log::Warning("AdsManager: the build has no scene after the start-up scene");
}

bool AdsManager::HasAccount() const {
    if (accountName != Account::None) return true;
    engine::Log::Error("{}", kNoAccountError);
    return false;
}

// The reference holds the concrete component, while callers get only the interface. Do not keep
// the pointer: ask again for each request.
IAdsProvider* AdsManager::provider() const {
    return _adsProvider.Get();
}

void AdsManager::OnConsentUser(bool consentStatus, int userAge) {
    // A refusal, or a missing account, leaves both the stored age and the ad service untouched.
    if (!consentStatus) return;
    if (!HasAccount()) return;
    _userAge = userAge;
    InitializeAds();
}

// When this returns early none of the callbacks runs. The same holds when the provider has no
// advert to show, so a caller must not wait for an answer.
void AdsManager::ShowRewardAd(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed,
                              const std::string&) {
    if (!HasAccount()) return;
    IAdsProvider* ads = provider();
    if (!ads) {
        engine::Log::Warning("AdsManager on '{}': no advert can be shown before the ads are started", name());
        return;
    }
    ads->ShowRewardedAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
}

bool AdsManager::CheckRewardIsAvailable() {
    if (!HasAccount()) return false;
    IAdsProvider* ads = provider();
    // Not a pure query: when no advert is ready, the provider's check also asks for a load, so a
    // later call may succeed.
    return ads && ads->CheckRewardIsAvailable();
}

void AdsManager::Describe(engine::TypeInfo<AdsManager>& type) {
    auto& readers = engine::ValueReaders::Get();
    readers.RegisterEnum<Account>({{"GooglePlay", Account::GooglePlay},
                                   {"AppStore", Account::AppStore},
                                   {"Amazon", Account::Amazon},
                                   {"None", Account::None}},
                                  "store account");
    readers.RegisterEnum<UserConsent>(
        {{"ShowConsent", UserConsent::ShowConsent}, {"None", UserConsent::None}}, "user consent");
    readers.RegisterEnum<SplashSceneSwitcher>(
        {{"Enable", SplashSceneSwitcher::Enable}, {"Disable", SplashSceneSwitcher::Disable}},
        "splash scene switch");
    using GooglePlay = MediationGooglePlayPrivacyPolicyAccount;
    // AddManually occurs in both privacy enums, but they are separate types, so each gets its own
    // table of names.
    readers.RegisterEnum<GooglePlay>({{"Publisher1", GooglePlay::Publisher1},
                                      {"Publisher2", GooglePlay::Publisher2},
                                      {"Publisher3", GooglePlay::Publisher3},
                                      {"AddManually", GooglePlay::AddManually}},
                                     "Android store privacy page");
    using AppStore = MediationAppStorePrivacyPolicyAccount;
    readers.RegisterEnum<AppStore>({{"Account1", AppStore::Account1},
                                    {"Account2", AppStore::Account2},
                                    {"Account3", AppStore::Account3},
                                    {"AddManually", AppStore::AddManually}},
                                   "Apple store privacy page");
    type.field("mediationAdGooglePlayPrivacyPolicyAccount",
               &AdsManager::mediationAdGooglePlayPrivacyPolicyAccount)
        .field("mediationAdAppStorePrivacyPolicyAccount",
               &AdsManager::mediationAdAppStorePrivacyPolicyAccount)
        .field("customMediationAdPrivacyPolicy", &AdsManager::customMediationAdPrivacyPolicy)
        .field("accountName", &AdsManager::accountName)
        .field("splashSceneSwitch", &AdsManager::splashSceneSwitch)
        .field("splashSceneSwitchTime", &AdsManager::splashSceneSwitchTime)
        .field("userConsent", &AdsManager::userConsent)
        .field("consentDialogue", &AdsManager::consentDialogue)
        .field("privacyPolicyLink", &AdsManager::privacyPolicyLink)
        .field("termOfUseLink", &AdsManager::termOfUseLink)
        .method("InitializeAds", &AdsManager::InitializeAds)
        .method("LoadMainScene", &AdsManager::LoadMainScene);
}

}  // namespace lather
