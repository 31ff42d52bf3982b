/*
 * Keeps pending notifications in memory and hands out those that have come due when asked with a
 * time; no clock or timer runs here. The recording and desktop variants both delegate to one
 * schedule, so channel checks, ids and repeats behave the same in each. A channel must be
 * registered before anything is scheduled on it. On the desktop, Poll drives delivery, and
 * HandOver passes what is still pending to a keeper.
 */
#include "engine/platform/LocalNotifications.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Registering a known id again overwrites that channel in place, so ids stay unique in channels_.
void NotificationSchedule::RegisterChannel(const NotificationChannel& channel) {
    for (NotificationChannel& known : channels_) {
        if (known.id == channel.id) {
            known = channel;
            return;
        }
    }
    channels_.push_back(channel);
}

// The result points into channels_, so use it before the next RegisterChannel, which may overwrite
// or move the entry.
const NotificationChannel* NotificationSchedule::FindChannel(const std::string& id) const {
    for (const NotificationChannel& channel : channels_) {
        if (channel.id == id) return &channel;
    }
    return nullptr;
}

// Returns 0 when the notification is refused, and a refusal uses up no id. A fire time already
// past is accepted and comes due at the next TakeDue.
NotificationId NotificationSchedule::Add(const std::string& channelId,
                                         const LocalNotification& notification) {
    if (!FindChannel(channelId)) {
        Log::Error("Notification '{}' not scheduled: no channel '{}' is registered", notification.title,
                   channelId);
        return 0;
    }
    if (notification.repeatInterval < 0) {
        Log::Error("Notification '{}' not scheduled: its repeat interval {} ms is negative",
                   notification.title, notification.repeatInterval);
        return 0;
    }
    const NotificationId id = nextId_++;
    pending_.push_back({id, channelId, notification, notification.fireTime});
    return id;
}

bool NotificationSchedule::Cancel(NotificationId id) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [id](const ScheduledNotification& s) { return s.id == id; });
    if (it == pending_.end()) return false;
    pending_.erase(it);
    return true;
}

// Scans the whole list because pending_ is in order of adding, not of time. Empty when nothing is
// pending.
std::optional<UnixMilliseconds> NotificationSchedule::NextFireTime() const {
    std::optional<UnixMilliseconds> earliest;
    for (const ScheduledNotification& s : pending_) {
        if (!earliest || s.nextFireTime < *earliest) earliest = s.nextFireTime;
    }
    return earliest;
}

// Removes one-shot notifications as they come due and moves repeating ones on. Each appears at
// most once per call, however many repeats were missed, stamped with the time it was due rather
// than `now`.
std::vector<ShownNotification> NotificationSchedule::TakeDue(UnixMilliseconds now) {
    std::vector<ShownNotification> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->nextFireTime > now) {
            ++it;
            continue;
        }
        due.push_back({it->id, it->channelId, it->notification, it->nextFireTime});
        const std::int64_t interval = it->notification.repeatInterval;
        if (interval <= 0) {
            it = pending_.erase(it);
            continue;
        }
        // Skips missed repeats while keeping the original rhythm. Due at 1000 with interval 500
        // and now 2200: missed is 2, so the next time is 1000 + 3 * 500 = 2500. The + 1 puts it
        // strictly after `now` even when nothing was missed.
        const std::int64_t missed = (now - it->nextFireTime) / interval;
        it->nextFireTime += (missed + 1) * interval;
        ++it;
    }
    // Oldest first; the stable sort leaves equal times in the order they were added.
    std::stable_sort(due.begin(), due.end(), [](const ShownNotification& a, const ShownNotification& b) {
        return a.shownAt < b.shownAt;
    });
    return due;
}

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
    ++channelRegistrations;
    schedule_.RegisterChannel(channel);
}

NotificationId RecordingNotifications::Schedule(const std::string& channelId,
                                                const LocalNotification& notification) {
    return schedule_.Add(channelId, notification);
}

void RecordingNotifications::CancelAll() {
    ++cancelAllCalls;
    schedule_.CancelAll();
}

// `shown` accumulates over calls, while the return value holds just this call's batch.
std::vector<ShownNotification> RecordingNotifications::FireDue(UnixMilliseconds now) {
    std::vector<ShownNotification> due = schedule_.TakeDue(now);
    shown.insert(shown.end(), due.begin(), due.end());
    return due;
}

namespace {

void LogShown(const ShownNotification& shown) {
    Log::Info("Notification on channel '{}': {} - {}", shown.channelId, shown.notification.title,
              shown.notification.text);
}

// Works with either helper null: without a notifier, due notifications go to the log; without a
// keeper, HandOver does nothing.
class DesktopNotifications : public LocalNotifications {
public:
    DesktopNotifications(std::unique_ptr<DesktopNotifier> notifier,
                         std::unique_ptr<NotificationKeeper> keeper)
        : notifier_(std::move(notifier)), keeper_(std::move(keeper)) {}

    void RegisterChannel(const NotificationChannel& channel) override { schedule_.RegisterChannel(channel); }
    NotificationId Schedule(const std::string& channelId, const LocalNotification& notification) override {
        return schedule_.Add(channelId, notification);
    }
    bool Cancel(NotificationId id) override { return schedule_.Cancel(id); }
    void CancelAll() override {
        schedule_.CancelAll();
        if (notifier_) notifier_->CloseAll();
        if (keeper_) keeper_->CancelAll();
    }
    // Passes on each entry with its next fire time, so a repeating one continues from where it
    // stands. The schedule itself is left unchanged.
    void HandOver() override {
        if (!keeper_) return;
        for (const ScheduledNotification& pending : schedule_.pending()) keeper_->Keep(pending);
    }
    std::optional<ShownNotification> OpenedFromNotification() const override { return openedFrom_; }

    void Poll(UnixMilliseconds now) override {
        if (notifier_) {
            DesktopNotifier::Answers answers = notifier_->Poll();
            for (const ShownNotification& refused : answers.refused) LogShown(refused);
            // If several were opened since the last poll, the last one wins, and it stays until
            // another is opened.
            if (!answers.opened.empty()) openedFrom_ = answers.opened.back();
        }
        const std::optional<UnixMilliseconds> next = schedule_.NextFireTime();
        if (!next || *next > now) return;
        for (const ShownNotification& shown : schedule_.TakeDue(now)) {
            // The log is the fallback when there is no notifier or Show returns false.
            if (!notifier_ || !notifier_->Show(shown)) LogShown(shown);
        }
    }

private:
    NotificationSchedule schedule_;
    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<NotificationKeeper> keeper_;
    std::optional<ShownNotification> openedFrom_;
};

}  // namespace

std::unique_ptr<LocalNotifications> MakeDesktopNotifications(std::unique_ptr<DesktopNotifier> notifier,
                                                             std::unique_ptr<NotificationKeeper> keeper) {
    return std::make_unique<DesktopNotifications>(std::move(notifier), std::move(keeper));
}

}  // namespace engine
