#include "engine/platform/TestAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/AdOverlay.h"

namespace engine {
namespace {
AdOverlayMaker& OverlayMaker() {
    static AdOverlayMaker maker;
    return maker;
}
// The same slack the routines use, so that 60 steps of 1/60 s make a whole second.
constexpr double kSlack = 1e-6;
bool Reached(double elapsed, double delay) {
    return elapsed + kSlack >= delay;
}
}  // namespace

void SetAdOverlayMaker(AdOverlayMaker maker) { OverlayMaker() = std::move(maker); }

TestAdNetwork::TestAdNetwork(TestAdNetworkOptions options) : options_(std::move(options)) {}

TestAdNetwork::~TestAdNetwork() {
    CloseOverlay();
}

void TestAdNetwork::Initialize(const AdMediationConfig& config) {
    if (initState_ != InitState::NotStarted) {
        Log::Warning("{}Initialize called again: the service is already started", logTag());
        return;
    }
    config_ = config;
    initState_ = InitState::Starting;
    initElapsed_ = 0;
    // The test network has no privacy dialog of its own; it says what a real one would show.
    if (config.showPrivacyDialog) {
        Log::Info("{}Privacy dialog: privacy policy '{}', user agreement '{}'", logTag(),
                  config.privacyPolicyAddress, config.userAgreementAddress);
    }
}

void TestAdNetwork::LoadRewardedAd() {
    if (adState_ != AdState::None) return;  // loading, ready or showing: nothing to do
    retryRemaining_ = -1;
    StartLoad();
}

void TestAdNetwork::StartLoad() {
    ++loadsStarted_;
    if (!initialized_) {
        // Refused at once. A retry may find the service started, unless it already failed to start:
        // then no advert ever loads in this run, and retrying would only fill the log.
        RaiseRewardedAdLoadFailed({kNotInitializedError, "the ad service is not initialized"});
        if (autoRetry_ && initState_ != InitState::Done) retryRemaining_ = options_.retryDelaySeconds;
        return;
    }
    adState_ = AdState::Loading;
    loadElapsed_ = 0;
}

void TestAdNetwork::FinishLoad() {
    if (failLoads) {
        adState_ = AdState::None;
        RaiseRewardedAdLoadFailed({kNoFillError, "no fill: the test network was told to fail loads"});
        if (autoRetry_) retryRemaining_ = options_.retryDelaySeconds;
        return;
    }
    adState_ = AdState::Ready;
    placement_.clear();
    RaiseRewardedAdLoaded(CurrentAd());
}

void TestAdNetwork::ShowRewardedAd(const std::string& placement) {
    ++showsRequested_;
    if (adState_ == AdState::Showing) {
        RaiseRewardedAdOpenFailed(CurrentAd(), {kAlreadyShowingError, "a rewarded ad is already showing"});
        return;
    }
    if (adState_ != AdState::Ready) {
        RaiseRewardedAdOpenFailed({"TestAdNetwork", placement}, {kNotReadyError, "no rewarded ad is loaded"});
        return;
    }
    placement_ = placement;
    if (failShows) {
        // A failed show uses the advert up, as real networks do: the next one must be loaded.
        adState_ = AdState::None;
        RaiseRewardedAdOpenFailed(CurrentAd(), {kShowFailedError, "the test network was told to fail shows"});
        return;
    }
    adState_ = AdState::Showing;
    shownSeconds_ = 0;
    RaiseRewardedAdOpened(CurrentAd());
    if (options_.interactive) OpenOverlay();
}

void TestAdNetwork::CloseShownAd() {
    if (adState_ != AdState::Showing) return;
    FinishShow();
}

void TestAdNetwork::FinishShow() {
    const RewardedAdInfo ad = CurrentAd();
    const bool earned = Reached(shownSeconds_, options_.showDurationSeconds);
    adState_ = AdState::None;
    CloseOverlay();
    if (earned) RaiseRewardedAdEarned(ad, options_.reward);
    RaiseRewardedAdClosed(ad);
}

void TestAdNetwork::Advance(float unscaledDeltaSeconds) {
    const double dt = unscaledDeltaSeconds;
    if (initState_ == InitState::Starting) {
        initElapsed_ += dt;
        if (Reached(initElapsed_, options_.initializeDelaySeconds)) {
            initState_ = InitState::Done;
            if (config_.appKey.empty()) {
                RaiseSdkInitialized(false, {kNoAppKeyError, "no app key was given"});
            } else if (failInitialization) {
                RaiseSdkInitialized(false,
                                    {kNotInitializedError, "the test network was told to fail to start"});
            } else {
                initialized_ = true;
                RaiseSdkInitialized(true, {});
            }
        }
    }
    if (retryRemaining_ >= 0) {
        retryRemaining_ -= dt;
        if (retryRemaining_ <= kSlack) {
            retryRemaining_ = -1;
            if (adState_ == AdState::None) StartLoad();
        }
    }
    if (adState_ == AdState::Loading) {
        loadElapsed_ += dt;
        if (Reached(loadElapsed_, options_.loadDelaySeconds)) FinishLoad();
    }
    if (adState_ == AdState::Showing) {
        shownSeconds_ += dt;
        if (overlayOpened_) {
            // The player closes it; an overlay taken away by anything else counts as closed.
            if (auto* shown = overlay_ ? overlay_->GetComponent<AdOverlay>() : nullptr) {
                shown->SetSecondsLeft(options_.showDurationSeconds - shownSeconds_);
            } else {
                FinishShow();
            }
        } else if (Reached(shownSeconds_, options_.showDurationSeconds)) {
            FinishShow();
        }
    }
}

void TestAdNetwork::OpenOverlay() {
    if (!Runtime::HasCurrent()) return;
    if (!OverlayMaker()) {
        Log::Error("{}No advert overlay to show: the engine's types are not registered (RegisterEngineTypes)",
                   logTag());
        return;
    }
    AdOverlay* shown = OverlayMaker()([this] { CloseShownAd(); });
    shown->SetSecondsLeft(options_.showDurationSeconds);
    overlay_ = &shown->gameObject();
    overlayOpened_ = true;
}

void TestAdNetwork::CloseOverlay() {
    if (GameObject* shown = overlay_.Get()) {
        // Destruction waits for the end of the frame; no click may reach this network before then.
        if (auto* picture = shown->GetComponent<AdOverlay>()) picture->Detach();
        if (Runtime::HasCurrent()) Runtime::Current().Destroy(shown);
    }
    overlay_ = nullptr;
    overlayOpened_ = false;
}

GameObject* TestAdNetwork::overlay() const {
    return overlay_.Get();
}

}  // namespace engine
