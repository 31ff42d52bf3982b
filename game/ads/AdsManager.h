#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "game/ads/IAdsProvider.h"
#include "game/ads/MediationAdsProvider.h"

namespace lather {

// The game's one way to rewarded adverts: starts the ad service (after the age and consent dialog
// when that is asked for), checks that the build names a store account, and hands requests to its
// provider. Made in the first scene, kept for the run; later copies remove their object.
class AdsManager : public engine::Component {
public:
    enum class Account { GooglePlay = 0, AppStore = 1, Amazon = 2, None = 3 };
    enum class UserConsent { ShowConsent = 0, None = 1 };
    enum class SplashSceneSwitcher { Enable = 0, Disable = 1 };
    enum class MediationGooglePlayPrivacyPolicyAccount {
        Publisher1 = 0,
        Publisher2 = 1,
        Publisher3 = 2,
        AddManually = 3
    };
    enum class MediationAppStorePrivacyPolicyAccount {
        Account1 = 0,
        Account2 = 1,
        Account3 = 2,
        AddManually = 3
    };

    static inline engine::Ref<AdsManager> Instance;

    MediationGooglePlayPrivacyPolicyAccount mediationAdGooglePlayPrivacyPolicyAccount =
        MediationGooglePlayPrivacyPolicyAccount::Publisher1;
    MediationAppStorePrivacyPolicyAccount mediationAdAppStorePrivacyPolicyAccount =
        MediationAppStorePrivacyPolicyAccount::Account1;
    std::string customMediationAdPrivacyPolicy;
    Account accountName = Account::None;
    SplashSceneSwitcher splashSceneSwitch = SplashSceneSwitcher::Disable;
    // Seconds.
    int splashSceneSwitchTime = 6;
    UserConsent userConsent = UserConsent::None;
    engine::Ref<engine::GameObject> consentDialogue;
    std::string privacyPolicyLink;
    std::string termOfUseLink;

    static constexpr const char* kNoAccountError = "No Account Selected!";

    void Awake() override;

    void InitializeAds();
    void OnConsentUser(bool consentStatus, int userAge);
    int GetUserCurrentAge() const { return _userAge; }
    // The placement is not used; callers pass nothing for it and for the skipped and failed callbacks.
    void ShowRewardAd(AdCallback onComplete, AdCallback onSkipped, AdCallback onFailed,
                      const std::string& placement = {});
    bool CheckRewardIsAvailable();
    void LoadMainScene();

    // The provider in use, or null before the service was started.
    IAdsProvider* provider() const;

    static void Describe(engine::TypeInfo<AdsManager>& type);

private:
    // False, with the error logged, when the build names no store account.
    bool HasAccount() const;
    engine::Routine SwitchSceneLater();

    engine::Ref<MediationAdsProvider> _adsProvider;
    int _userAge = 0;
};

}  // namespace lather
