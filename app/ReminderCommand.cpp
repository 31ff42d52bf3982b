#include "ReminderCommand.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/WallClock.h"

namespace lather {
namespace {

// How long a refusal from the desktop is waited for before the program leaves; the notification
// itself is on the bus once sent.
constexpr std::chrono::milliseconds kAnswerWait{500};
constexpr std::chrono::milliseconds kPollStep{10};

// The reminder as it was scheduled, shown now.
engine::ShownNotification ShownReminder(const Options& options) {
    engine::ShownNotification shown;
    shown.id = 1;
    shown.channelId = "channel_id";
    shown.notification.title = options.notifyTitle;
    shown.notification.text = options.notifyText;
    shown.notification.largeIcon = options.notifyIcon;
    shown.notification.intentData = "Opened from Notification";
    shown.notification.fireTime = options.notifyAt;
    shown.notification.repeatInterval = options.notifyRepeat;
    shown.shownAt = options.notifyAt;
    return shown;
}

// True when the desktop's notification service took it and did not refuse it at once.
bool ShownOnDesktop(engine::DesktopNotifier* notifier, const engine::ShownNotification& shown) {
    bool onDesktop = notifier && notifier->Show(shown);
    for (auto waited = std::chrono::milliseconds(0); onDesktop && waited < kAnswerWait; waited += kPollStep) {
        if (!notifier->Poll().refused.empty()) onDesktop = false;
        std::this_thread::sleep_for(kPollStep);
    }
    return onDesktop;
}

// The next occurrence after now goes to a new timer: a machine that slept through several shows it once.
void KeepTheNext(const engine::ShownNotification& shown, std::int64_t repeat, const std::string& program) {
    const engine::UnixMilliseconds now = engine::SystemWallClock().Now();
    engine::ScheduledNotification next{shown.id, shown.channelId, shown.notification, shown.shownAt};
    while (next.nextFireTime <= now) next.nextFireTime += repeat;
    std::string why;
    std::unique_ptr<engine::NotificationKeeper> keeper = engine::MakeSystemdUserTimers(program, why);
    if (keeper)
        keeper->Keep(next);
    else
        engine::Log::Info("The next reminder is not kept: {}", why);
}

}  // namespace

int RunNotifyNow(const Options& options, const std::string& program) {
    const engine::ShownNotification shown = ShownReminder(options);
    // The desktop's connection stays open until the next reminder is handed on.
    std::string why;
    std::unique_ptr<engine::DesktopNotifier> notifier = engine::MakeSystemNotifier(why);
    if (!ShownOnDesktop(notifier.get(), shown)) {
        engine::Log::Info("Notification on channel '{}': {} - {}", shown.channelId, shown.notification.title,
                          shown.notification.text);
    }
    if (options.notifyRepeat > 0) KeepTheNext(shown, options.notifyRepeat, program);
    return 0;
}

}  // namespace lather
