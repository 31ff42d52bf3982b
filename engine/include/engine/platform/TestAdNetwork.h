#pragma once

#include "engine/core/Object.h"
#include "engine/platform/AdMediation.h"

namespace engine {

class GameObject;

struct TestAdNetworkOptions {
    // All in unscaled seconds, counted from the frame after the call.
    float initializeDelaySeconds = 0.0f;
    float loadDelaySeconds = 1.0f;
    // How long the viewer must watch to earn the reward.
    float showDurationSeconds = 5.0f;
    // Wait before a failed load is tried again, when automatic retry is on.
    float retryDelaySeconds = 3.0f;
    // Draw the advert as a full-screen overlay that the player closes (desktop). Otherwise the
    // advert closes by itself after its duration, rewarded (tests, headless runs, bots).
    bool interactive = false;
    AdReward reward{"Reward", 1};
};

// The built-in ad network: serves one pretend rewarded advert at a time, with no network access.
// Tests can make it fail to start, to load or to show.
class TestAdNetwork : public AdMediation {
public:
    enum class AdState { None, Loading, Ready, Showing };

    explicit TestAdNetwork(TestAdNetworkOptions options = {});
    ~TestAdNetwork() override;

    std::string logTag() const override { return "[TestAdNetwork] "; }
    void SetRewardedAdAutoRetry(bool on) override { autoRetry_ = on; }
    void Initialize(const AdMediationConfig& config) override;
    void LoadRewardedAd() override;
    bool IsRewardedAdReady() const override { return adState_ == AdState::Ready; }
    void ShowRewardedAd(const std::string& placement = {}) override;

    // The viewer dismisses the advert now: rewarded only when it has run its full duration.
    void CloseShownAd();

    TestAdNetworkOptions& options() { return options_; }
    bool failInitialization = false;
    bool failLoads = false;
    bool failShows = false;

    bool initialized() const { return initialized_; }
    bool autoRetry() const { return autoRetry_; }
    const AdMediationConfig& config() const { return config_; }
    AdState adState() const { return adState_; }
    int loadsStarted() const { return loadsStarted_; }
    int showsRequested() const { return showsRequested_; }
    // The overlay of the advert now showing (interactive only), or null.
    GameObject* overlay() const;

    static constexpr int kNotInitializedError = 1;
    static constexpr int kNoFillError = 2;
    static constexpr int kNotReadyError = 3;
    static constexpr int kAlreadyShowingError = 4;
    static constexpr int kShowFailedError = 5;
    static constexpr int kNoAppKeyError = 6;

protected:
    void Advance(float unscaledDeltaSeconds) override;

private:
    enum class InitState { NotStarted, Starting, Done };
    RewardedAdInfo CurrentAd() const { return {"TestAdNetwork", placement_}; }
    void StartLoad();
    void FinishLoad();
    void FinishShow();
    void OpenOverlay();
    void CloseOverlay();

    TestAdNetworkOptions options_;
    AdMediationConfig config_;
    InitState initState_ = InitState::NotStarted;
    bool initialized_ = false;
    bool autoRetry_ = false;
    AdState adState_ = AdState::None;
    std::string placement_;
    double initElapsed_ = 0;
    double loadElapsed_ = 0;
    double retryRemaining_ = -1;  // below 0: no retry waiting
    double shownSeconds_ = 0;
    int loadsStarted_ = 0;
    int showsRequested_ = 0;
    Ref<GameObject> overlay_;
    bool overlayOpened_ = false;
};

}  // namespace engine
