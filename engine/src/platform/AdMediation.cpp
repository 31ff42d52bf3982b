/*
 * Queues ad events and hands them to subscribed listeners from Update, not at the moment they are
 * raised. Each Raise method wraps its arguments in a closure, which Update later runs against the
 * current listeners in the order raised. The listener list and the AdSubscription handle share
 * ownership of a slot, while the handle holds the list only weakly, so it may outlive the
 * AdMediation.
 */
#include "engine/platform/AdMediation.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

struct AdSubscription::Slot {
    AdMediationListener listener;
};

std::string AdError::ToString() const {
    return fmt::format("{}: {}", code, message);
}

AdSubscription::AdSubscription(AdSubscription&& other) noexcept
    : listeners_(std::move(other.listeners_)), slot_(std::move(other.slot_)) {}

AdSubscription& AdSubscription::operator=(AdSubscription&& other) noexcept {
    if (this != &other) {
        // Give up the current slot first; overwriting it would leave its listener in the list with
        // no handle to remove it.
        Reset();
        listeners_ = std::move(other.listeners_);
        slot_ = std::move(other.slot_);
    }
    return *this;
}

void AdSubscription::Reset() {
    // A moved-from or already reset handle has no slot, so repeated calls do nothing.
    if (!slot_) return;
    if (auto listeners = listeners_.lock()) {
        // Slots are matched by pointer, so two subscriptions with identical callbacks stay
        // distinct.
        listeners->erase(std::remove(listeners->begin(), listeners->end(), slot_), listeners->end());
    }
    slot_.reset();
    listeners_.reset();
}

bool AdSubscription::active() const {
    return slot_ && !listeners_.expired();
}

AdMediation::AdMediation()
    : listeners_(std::make_shared<std::vector<std::shared_ptr<AdSubscription::Slot>>>()) {}

AdMediation::~AdMediation() = default;

AdSubscription AdMediation::Subscribe(AdMediationListener listener) {
    auto slot = std::make_shared<AdSubscription::Slot>();
    slot->listener = std::move(listener);
    listeners_->push_back(slot);
    return AdSubscription(listeners_, std::move(slot));
}

void AdMediation::Update(float unscaledDeltaSeconds) {
    // Runs before the swap, so events it queues go out in this same Update.
    Advance(unscaledDeltaSeconds);
    std::vector<Deliver> due;
    // Emptying the queue first means an event raised by a handler waits for the next Update and
    // cannot disturb this loop.
    due.swap(queued_);
    for (const Deliver& deliver : due) {
        // A handler may subscribe or unsubscribe: walk a copy, and skip slots dropped meanwhile.
        const auto listeners = *listeners_;
        for (const auto& slot : listeners) {
            // With A and B subscribed, if A's handler resets B, the copy still holds B but this
            // check skips it.
            if (std::find(listeners_->begin(), listeners_->end(), slot) == listeners_->end()) continue;
            deliver(slot->listener);
        }
    }
}

void AdMediation::Queue(Deliver deliver) {
    queued_.push_back(std::move(deliver));
}

void AdMediation::RaiseSdkInitialized(bool success, const AdError& error) {
    // Capturing by value copies the referenced arguments, which may be gone by the time Update
    // runs the closure.
    Queue([=](const AdMediationListener& l) {
        if (l.onSdkInitialized) l.onSdkInitialized(success, error);
    });
}
void AdMediation::RaiseRewardedAdLoaded(const RewardedAdInfo& ad) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdLoaded) l.onRewardedAdLoaded(ad);
    });
}
void AdMediation::RaiseRewardedAdLoadFailed(const AdError& error) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdLoadFailed) l.onRewardedAdLoadFailed(error);
    });
}
void AdMediation::RaiseRewardedAdOpened(const RewardedAdInfo& ad) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdOpened) l.onRewardedAdOpened(ad);
    });
}
void AdMediation::RaiseRewardedAdOpenFailed(const RewardedAdInfo& ad, const AdError& error) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdOpenFailed) l.onRewardedAdOpenFailed(ad, error);
    });
}
void AdMediation::RaiseRewardedAdEarned(const RewardedAdInfo& ad, const AdReward& reward) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdEarned) l.onRewardedAdEarned(ad, reward);
    });
}
void AdMediation::RaiseRewardedAdClosed(const RewardedAdInfo& ad) {
    Queue([=](const AdMediationListener& l) {
        if (l.onRewardedAdClosed) l.onRewardedAdClosed(ad);
    });
}

}  // namespace engine
