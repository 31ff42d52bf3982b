#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/platform/AdMediation.h"
#include "game/ads/IAdsProvider.h"

namespace lather {

class AdsManager;

// Rewarded adverts from the device's ad-mediation service: configures its privacy dialog, keeps one
// advert loaded, shows it on request and calls the requester back when the reward is earned. Added
// by the ads manager to its own object.
class MediationAdsProvider : public engine::Component, public IAdsProvider {
public:
    // The key the built-in test network knows this game by; a real network's key is not part of the game.
    static constexpr const char* kAppKey = "lather-test-network";
    static constexpr const char* kRewardReceived = "Reward received";
    // The publisher's privacy pages the store accounts can choose from.
    static constexpr const char* kGooglePlayPublisher1Privacy = "https://lather.example/privacy/publisher-1";
    static constexpr const char* kGooglePlayPublisher2Privacy = "https://lather.example/privacy/publisher-2";
    static constexpr const char* kGooglePlayPublisher3Privacy = "https://lather.example/privacy/publisher-3";
    static constexpr const char* kAppStoreAccount1Privacy = "https://lather.example/privacy/app-store";

    void Start() override;

    void Initialize() override;
    bool ShowRewardedAd(AdCallback onCompleteCallBack, AdCallback onSkippedCallBack,
                        AdCallback onFailedCallBack) override;
    void LoadRewardedAD() override;
    bool CheckRewardIsAvailable() override;
    void SetMediationAccountData();

    const std::string& privacyPolicyLink() const { return _privacyPolicyLink; }
    const std::string& termOfServiceLink() const { return _termOfServiceLink; }

    static void Describe(engine::TypeInfo<MediationAdsProvider>&) {}

private:
    // The settings of the manager this provider serves; null (with an error) when there is none.
    AdsManager* Manager() const;
    bool HasAccount() const;
    void OnSdkInitialized(bool success, const engine::AdError& error);
    void OnRewardedAdEarned();

    AdCallback _onCompleteRewardedAdCallBack;
    AdCallback _onFailedRewardedAdCallBack;
    AdCallback _onSkippedRewardedAdCallBack;
    std::string _privacyPolicyLink;
    std::string _termOfServiceLink;
    engine::AdSubscription sdkEvents_;
    engine::AdSubscription rewardedEvents_;
};

}  // namespace lather
