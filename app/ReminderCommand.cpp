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

}  // namespace

int RunNotifyNow(const Options& options, const std::string& program) {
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

    std::string why;
    std::unique_ptr<engine::DesktopNotifier> notifier = engine::MakeSystemNotifier(why);
    bool onDesktop = notifier && notifier->Show(shown);
    for (auto waited = std::chrono::milliseconds(0); onDesktop && waited < kAnswerWait; waited += kPollStep) {
        if (!notifier->Poll().refused.empty()) onDesktop = false;
        std::this_thread::sleep_for(kPollStep);
    }
    if (!onDesktop) {
        engine::Log::Info("Notification on channel '{}': {} - {}", shown.channelId, shown.notification.title,
                          shown.notification.text);
    }

    if (options.notifyRepeat > 0) {
        // The next occurrence after now: a machine that slept through several shows it once.
        const engine::UnixMilliseconds now = engine::SystemWallClock().Now();
        engine::ScheduledNotification next{shown.id, shown.channelId, shown.notification, options.notifyAt};
        while (next.nextFireTime <= now) next.nextFireTime += options.notifyRepeat;
        std::unique_ptr<engine::NotificationKeeper> keeper = engine::MakeSystemdUserTimers(program, why);
        if (keeper)
            keeper->Keep(next);
        else
            engine::Log::Info("The next reminder is not kept: {}", why);
    }
    return 0;
}

}  // namespace lather
