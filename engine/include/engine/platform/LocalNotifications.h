#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WallClock.h"

namespace engine {

// How loudly a channel's notifications interrupt the player; the values are the phone service's.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
// What the lock screen shows of a notification; the values are the phone service's.
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

// A channel groups an app's notifications; the player sees its name and description in the
// system settings. Registering an id again replaces its settings.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool showBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    bool canBypassDoNotDisturb = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

// One notification to show at `fireTime` (device wall clock), and again every `repeatInterval`
// milliseconds after that when it is above 0.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // icon resource names; empty: the service's default icon
    std::string largeIcon;
    std::string intentData;  // handed back to the app when the player opens it from the notification
    UnixMilliseconds fireTime = 0;
    std::int64_t repeatInterval = 0;
};

// 0 is never an id: it is what a refused schedule returns.
using NotificationId = std::int64_t;

struct ScheduledNotification {
    NotificationId id = 0;
    std::string channelId;
    LocalNotification notification;
    UnixMilliseconds nextFireTime = 0;
};

struct ShownNotification {
    NotificationId id = 0;
    std::string channelId;
    LocalNotification notification;
    UnixMilliseconds shownAt = 0;  // the fire time it was shown for
};

// The device's local notification service.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules on a registered channel; 0 (with an error logged) for an unknown channel or a
    // negative repeat interval.
    virtual NotificationId Schedule(const std::string& channelId, const LocalNotification& notification) = 0;
    // False when no pending notification has that id.
    virtual bool Cancel(NotificationId id) = 0;
    // Every pending notification of the app, repeating ones included.
    virtual void CancelAll() = 0;
    // The notification the player opened the app from, if the app was opened that way.
    virtual std::optional<ShownNotification> OpenedFromNotification() const = 0;
    // Once a frame with the wall clock's time: shows what is due, where the backend shows anything.
    virtual void Poll(UnixMilliseconds /*now*/) {}
    // When the game closes: hands what is still pending to the system, where one keeps it.
    virtual void HandOver() {}
};

// The bookkeeping every backend without a system notification centre shares: the channels, the
// pending notifications and which of them are due.
class NotificationSchedule {
public:
    void RegisterChannel(const NotificationChannel& channel);
    const NotificationChannel* FindChannel(const std::string& id) const;
    NotificationId Add(const std::string& channelId, const LocalNotification& notification);
    bool Cancel(NotificationId id);
    void CancelAll() { pending_.clear(); }
    // The earliest pending fire time, or nothing when none is pending.
    std::optional<UnixMilliseconds> NextFireTime() const;
    // Removes or re-arms every notification due at `now`, in fire-time order. A repeating one shows
    // once however many of its intervals passed (a device that was off, a clock set forward) and is
    // next due at its first repeat after `now`.
    std::vector<ShownNotification> TakeDue(UnixMilliseconds now);

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& pending() const { return pending_; }

private:
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> pending_;
    NotificationId nextId_ = 1;
};

// The test and headless backend: remembers everything and shows nothing until a test fires what is
// due at some moment.
class RecordingNotifications : public LocalNotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    NotificationId Schedule(const std::string& channelId, const LocalNotification& notification) override;
    bool Cancel(NotificationId id) override { return schedule_.Cancel(id); }
    void CancelAll() override;
    std::optional<ShownNotification> OpenedFromNotification() const override { return openedFrom_; }

    // Shows (into `shown`) and returns every notification due at `now`.
    std::vector<ShownNotification> FireDue(UnixMilliseconds now);
    // As if the player had opened the app by touching `notification`.
    void SetOpenedFrom(std::optional<ShownNotification> notification) {
        openedFrom_ = std::move(notification);
    }

    const std::vector<NotificationChannel>& channels() const { return schedule_.channels(); }
    const std::vector<ScheduledNotification>& pending() const { return schedule_.pending(); }
    const NotificationChannel* FindChannel(const std::string& id) const { return schedule_.FindChannel(id); }

    std::vector<ShownNotification> shown;
    int channelRegistrations = 0;
    int cancelAllCalls = 0;

private:
    NotificationSchedule schedule_;
    std::optional<ShownNotification> openedFrom_;
};

// Where the desktop backend shows a due notification: the desktop's own notification service.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Hands a due notification to the desktop without waiting for it; false when it could not
    // even be sent.
    virtual bool Show(const ShownNotification& shown) = 0;
    // Takes back every notification it showed that is still on the desktop.
    virtual void CloseAll() = 0;

    struct Answers {
        std::vector<ShownNotification> refused;  // the desktop turned these down, or never answered
        std::vector<ShownNotification> opened;   // the player clicked these
    };
    // Reads what the desktop said since the last call, without waiting.
    virtual Answers Poll() = 0;
};

// The freedesktop notification service (org.freedesktop.Notifications) on the session bus at
// `address`; an empty address means the session's own bus (DBUS_SESSION_BUS_ADDRESS, else
// $XDG_RUNTIME_DIR/bus). Null, with `why`, when there is no bus to talk to.
std::unique_ptr<DesktopNotifier> MakeFreedesktopNotifier(const std::string& address, std::string& why);

// The machine's own notifier: the session's freedesktop service on the desktop, the browser's
// notifications (where the player permits them) in the browser build. Null, with `why`, when there
// is none.
std::unique_ptr<DesktopNotifier> MakeSystemNotifier(std::string& why);

// Keeps notifications for the desktop while the game is not running.
class NotificationKeeper {
public:
    virtual ~NotificationKeeper() = default;
    // Takes back everything handed over before, by this run or an earlier one.
    virtual void CancelAll() = 0;
    // Hands over one pending notification; false (with a logged reason) when it could not.
    virtual bool Keep(const ScheduledNotification& pending) = 0;
};

// The user's systemd service manager: each notification becomes a transient timer
// (lather-reminder-<due time>.timer) that runs `program --notify-now ...` when it is due, without a
// shell. Null, with `why`, when there is no user service manager to talk to.
std::unique_ptr<NotificationKeeper> MakeSystemdUserTimers(const std::string& program, std::string& why);

// The command that hands `pending` to the user's service manager: systemd-run's arguments, due at
// its next fire time (UTC) and running `program` with the notification's contents.
std::vector<std::string> SystemdTimerCommand(const std::string& program,
                                             const ScheduledNotification& pending);

// The desktop backend: keeps the schedule itself and, when the wall clock reaches a notification,
// hands it to `notifier`. Without a notifier, or when the desktop turns it down, the notification
// is written to the log as one info line instead. A click on a shown notification counts as the
// notification the game was opened from.
// With a keeper, cancelling also cancels what earlier runs handed over, and HandOver() gives it
// whatever is pending when the game closes.
std::unique_ptr<LocalNotifications> MakeDesktopNotifications(
    std::unique_ptr<DesktopNotifier> notifier = nullptr,
    std::unique_ptr<NotificationKeeper> keeper = nullptr);

}  // namespace engine
