/*
 * Connects the game's advert requests to the device's mediation service through two subscriptions.
 * Initialize picks the privacy page from the manager's settings, subscribes to the start result
 * and starts the service; a successful start loads the first advert. Start subscribes to the
 * rewarded-advert events, which load a replacement after an advert closes or fails to open. A
 * request's callbacks wait in members until the earned event takes them, so they belong to the
 * latest accepted request.
 */
#include "game/ads/MediationAdsProvider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "game/ads/AdsManager.h"

namespace lather {

namespace {

engine::AdMediation& Service() {
    return engine::DeviceServices::Current().adMediation();
}

}  // namespace

// The manager on the same object comes first, so its settings are used even if the shared Instance
// is empty or points to another one.
AdsManager* MediationAdsProvider::Manager() const {
    if (AdsManager* own = GetComponent<AdsManager>()) return own;
    if (AdsManager* manager = AdsManager::Instance.Get()) return manager;
    engine::Log::Error("MediationAdsProvider on '{}': there is no AdsManager to take the settings from",
                       name());
    return nullptr;
}

// False both without a manager, which Manager logs, and with the account left at None, which is
// silent here.
bool MediationAdsProvider::HasAccount() const {
    const AdsManager* manager = Manager();
    return manager && manager->accountName != AdsManager::Account::None;
}

void MediationAdsProvider::Initialize() {
    if (!HasAccount()) return;
    engine::AdMediation& service = Service();
    service.SetRewardedAdAutoRetry(true);
    // Must run before the config is filled in below, since it sets the privacy link that is copied
    // there.
    SetMediationAccountData();
    engine::AdMediationListener sdk;
    sdk.onSdkInitialized = [this](bool success, const engine::AdError& error) {
        OnSdkInitialized(success, error);
    };
    // Subscribed before the service is started, so that a result reported during the Initialize
    // call is not missed.
    sdkEvents_ = service.Subscribe(std::move(sdk));
    engine::AdMediationConfig config;
    config.appKey = kAppKey;
    config.showPrivacyDialog = true;
    config.privacyPolicyAddress = _privacyPolicyLink;
    config.userAgreementAddress = _termOfServiceLink;
    service.Initialize(config);
}

// Chooses the privacy page by store first, then by that store's own setting. For example,
// GooglePlay with AddManually takes the manager's custom text, while GooglePlay with Publisher2
// takes the second fixed page. The setting of the other store is ignored.
void MediationAdsProvider::SetMediationAccountData() {
    const AdsManager* manager = Manager();
    if (!manager) return;
    using GooglePlay = AdsManager::MediationGooglePlayPrivacyPolicyAccount;
    using AppStore = AdsManager::MediationAppStorePrivacyPolicyAccount;
    switch (manager->accountName) {
        case AdsManager::Account::GooglePlay:
            switch (manager->mediationAdGooglePlayPrivacyPolicyAccount) {
                case GooglePlay::Publisher1:
                    _privacyPolicyLink = kGooglePlayPublisher1Privacy;
                    break;
                case GooglePlay::Publisher2:
                    _privacyPolicyLink = kGooglePlayPublisher2Privacy;
                    break;
                case GooglePlay::Publisher3:
                    _privacyPolicyLink = kGooglePlayPublisher3Privacy;
                    break;
                case GooglePlay::AddManually:
                    _privacyPolicyLink = manager->customMediationAdPrivacyPolicy;
                    break;
            }
            break;
        case AdsManager::Account::AppStore:
            switch (manager->mediationAdAppStorePrivacyPolicyAccount) {
                case AppStore::Account1:
                    _privacyPolicyLink = kAppStoreAccount1Privacy;
                    break;
                case AppStore::Account2:
                case AppStore::Account3:
                    // These two accounts have no page, so a link left from an earlier call is
                    // cleared.
                    _privacyPolicyLink.clear();
                    break;
                case AppStore::AddManually:
                    _privacyPolicyLink = manager->customMediationAdPrivacyPolicy;
                    break;
            }
            break;
        case AdsManager::Account::Amazon:
        case AdsManager::Account::None:
            // The link keeps its previous value here, which is empty on a first call.
            break;
    }
}

void MediationAdsProvider::OnSdkInitialized(bool success, const engine::AdError& error) {
    engine::Log::Debug("{}SDK initialized: {}", Service().logTag(), success ? "true" : "false");
    if (!success) {
        engine::Log::Warning("{}The ad service failed to start: {}", Service().logTag(), error.ToString());
        return;
    }
    // Loading waits for a successful start; after a failure nothing is requested from here.
    LoadRewardedAD();
}

void MediationAdsProvider::Start() {
    if (!HasAccount()) return;
    // Copied into each handler, so the log prefix is the one read here and the service is not
    // asked again at each event.
    const std::string tag = Service().logTag();
    engine::AdMediationListener rewarded;
    rewarded.onRewardedAdLoaded = [tag](const engine::RewardedAdInfo& ad) {
        engine::Log::Debug("{}Rewarded ad loaded from {}", tag, ad.network);
    };
    rewarded.onRewardedAdOpened = [tag](const engine::RewardedAdInfo& ad) {
        engine::Log::Debug("{}Rewarded ad opened from {}", tag, ad.network);
    };
    // The service loads again by itself after a failed load.
    rewarded.onRewardedAdLoadFailed = [tag](const engine::AdError& error) {
        engine::Log::Debug("{}Rewarded ad failed to load: {}", tag, error.ToString());
    };
    rewarded.onRewardedAdOpenFailed = [this, tag](const engine::RewardedAdInfo&,
                                                  const engine::AdError& error) {
        engine::Log::Debug("{}Rewarded ad failed to open: {}", tag, error.ToString());
        // The advert that failed to open is replaced, so that a later request can find one ready.
        LoadRewardedAD();
    };
    rewarded.onRewardedAdClosed = [this, tag](const engine::RewardedAdInfo&) {
        engine::Log::Debug("{}Rewarded ad closed", tag);
        // Closing only prepares the next advert; the reward is paid by the earned event alone.
        LoadRewardedAD();
    };
    rewarded.onRewardedAdEarned = [this, tag](const engine::RewardedAdInfo&, const engine::AdReward&) {
        engine::Log::Debug("{}Rewarded ad earned", tag);
        OnRewardedAdEarned();
    };
    rewardedEvents_ = Service().Subscribe(std::move(rewarded));
}

void MediationAdsProvider::OnRewardedAdEarned() {
    // Taken out before the call: the reward is paid once, whatever the callback asks of the ads.
    AdCallback onComplete = std::move(_onCompleteRewardedAdCallBack);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. All three
    // are cleared before the call, because the callback may request another advert and store new
    // ones that must survive.
    _onCompleteRewardedAdCallBack = nullptr;
    _onSkippedRewardedAdCallBack = nullptr;
    _onFailedRewardedAdCallBack = nullptr;
    if (onComplete) onComplete(kRewardReceived);
}

bool MediationAdsProvider::ShowRewardedAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                                          AdCallback onFailedCallBack) {
    engine::AdMediation& service = Service();
    // Checked before the callbacks are stored, so a refused request leaves those of an earlier one
    // in place.
    if (!service.IsRewardedAdReady()) return false;
    _onCompleteRewardedAdCallBack = std::move(onCompleteCallBack);
    _onSkippedRewardedAdCallBack = std::move(onSkippedCallBack);
    _onFailedRewardedAdCallBack = std::move(onFailedCallBack);
    if (service.IsRewardedAdReady()) {
        service.ShowRewardedAd();
        return true;
    }
    engine::Log::Debug("{}NoCode Reward video ad has not been cached.", service.logTag());
    return false;
}

void MediationAdsProvider::LoadRewardedAD() {
    Service().LoadRewardedAd();
}

bool MediationAdsProvider::CheckRewardIsAvailable() {
    if (Service().IsRewardedAdReady()) return true;
    // A false answer still has an effect: it starts a load, so asking again later may succeed.
    LoadRewardedAD();
    return false;
}

}  // namespace lather
