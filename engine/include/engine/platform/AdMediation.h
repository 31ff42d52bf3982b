#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What the game hands the ad-mediation service before it starts. The app key identifies the app
// to the service; it is the caller's configuration, never built into the engine.
struct AdMediationConfig {
    std::string appKey{};
    // The service shows its own privacy dialog with these two pages.
    bool showPrivacyDialog = false;
    std::string privacyPolicyAddress{};
    std::string userAgreementAddress{};
};

struct AdError {
    int code = 0;
    std::string message;
    // "<code>: <message>", the form the game logs.
    std::string ToString() const;
};

// The advert an event is about.
struct RewardedAdInfo {
    std::string network;    // the ad network that served it
    std::string placement;  // as passed to ShowRewardedAd (empty before a show)
};

struct AdReward {
    std::string name;
    int amount = 0;
};

// The service's events. Set the handlers a subscriber wants; the others stay empty.
struct AdMediationListener {
    std::function<void(bool success, const AdError& error)> onSdkInitialized;
    std::function<void(const RewardedAdInfo&)> onRewardedAdLoaded;
    std::function<void(const AdError&)> onRewardedAdLoadFailed;
    std::function<void(const RewardedAdInfo&)> onRewardedAdOpened;
    std::function<void(const RewardedAdInfo&, const AdError&)> onRewardedAdOpenFailed;
    std::function<void(const RewardedAdInfo&, const AdReward&)> onRewardedAdEarned;
    std::function<void(const RewardedAdInfo&)> onRewardedAdClosed;
};

// Keeps a listener subscribed while it lives; a component holds one as a member, so that its
// handlers are never called once it is gone. Outliving the service is harmless.
class AdSubscription {
public:
    AdSubscription() = default;
    ~AdSubscription() { Reset(); }
    AdSubscription(AdSubscription&& other) noexcept;
    AdSubscription& operator=(AdSubscription&& other) noexcept;
    AdSubscription(const AdSubscription&) = delete;
    AdSubscription& operator=(const AdSubscription&) = delete;

    void Reset();
    bool active() const;

private:
    friend class AdMediation;
    struct Slot;
    AdSubscription(std::weak_ptr<std::vector<std::shared_ptr<Slot>>> listeners, std::shared_ptr<Slot> slot)
        : listeners_(std::move(listeners)), slot_(std::move(slot)) {}
    std::weak_ptr<std::vector<std::shared_ptr<Slot>>> listeners_;
    std::shared_ptr<Slot> slot_;
};

// An ad-mediation service for rewarded adverts. Every event is queued and delivered on the main
// thread by Update (once a frame), never from inside the call that caused it, so a handler may call
// back into the service freely.
class AdMediation {
public:
    AdMediation();
    virtual ~AdMediation();
    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;

    // Put at the front of the service's log lines ("[TestAdNetwork] ").
    virtual std::string logTag() const = 0;
    // When on, a failed rewarded load is tried again after a delay of the service's own.
    virtual void SetRewardedAdAutoRetry(bool on) = 0;
    // Starts the service; raises the SDK initialised event once.
    virtual void Initialize(const AdMediationConfig& config) = 0;
    // Starts loading a rewarded advert; raises loaded or load failed. Nothing happens while one is
    // loading or ready.
    virtual void LoadRewardedAd() = 0;
    // True when a rewarded advert can be shown now.
    virtual bool IsRewardedAdReady() const = 0;
    // Shows the ready advert full screen: opened, then earned when the viewer qualifies, then closed
    // when dismissed. With no advert ready it raises open failed.
    virtual void ShowRewardedAd(const std::string& placement = {}) = 0;

    [[nodiscard]] AdSubscription Subscribe(AdMediationListener listener);

    // Once a frame on the main thread, with the unscaled seconds since the previous frame: runs the
    // service's timers, then delivers the events queued before this call. Events raised by the
    // handlers wait for the next frame.
    void Update(float unscaledDeltaSeconds);
    std::size_t queuedEventCount() const { return queued_.size(); }

protected:
    // The service's own clock work, before the queued events are delivered.
    virtual void Advance(float /*unscaledDeltaSeconds*/) {}

    void RaiseSdkInitialized(bool success, const AdError& error);
    void RaiseRewardedAdLoaded(const RewardedAdInfo& ad);
    void RaiseRewardedAdLoadFailed(const AdError& error);
    void RaiseRewardedAdOpened(const RewardedAdInfo& ad);
    void RaiseRewardedAdOpenFailed(const RewardedAdInfo& ad, const AdError& error);
    void RaiseRewardedAdEarned(const RewardedAdInfo& ad, const AdReward& reward);
    void RaiseRewardedAdClosed(const RewardedAdInfo& ad);

private:
    using Deliver = std::function<void(const AdMediationListener&)>;
    void Queue(Deliver deliver);

    std::shared_ptr<std::vector<std::shared_ptr<AdSubscription::Slot>>> listeners_;
    std::vector<Deliver> queued_;
};

}  // namespace engine
