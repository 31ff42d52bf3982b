/*
 * Passes the game's notification calls on to NotificationManager and keeps no state of its own.
 * Initialize belongs before the first send, because it registers the channel that the manager
 * schedules on. Sending uses the manager's static method, while the other two calls go through its
 * instance, which is made on demand.
 */
#include "game/notifications/MobileNotifications.h"

#include "game/notifications/NotificationManager.h"

namespace lather {

void MobileNotifications::Initialize(bool cancelPendingNotifications) {
    NotificationManager::Instance().Initialize(cancelPendingNotifications);
}

void MobileNotifications::SendNotification(const std::string& title, const std::string& text,
                                           std::chrono::milliseconds timeDelayFromNow,
                                           const std::optional<std::string>& smallIcon,
                                           const std::optional<std::string>& largeIcon,
                                           const std::optional<std::string>& customData) {
    NotificationManager::SendNotification(title, text, timeDelayFromNow, smallIcon, largeIcon, customData);
}

void MobileNotifications::SendNotification(const std::string& title, const std::string& text, int hours,
                                           int minutes, int seconds,
                                           const std::optional<std::string>& smallIcon,
                                           const std::optional<std::string>& largeIcon,
                                           const std::optional<std::string>& customData) {
    // The parts are simply added, so they need not be normalised: 1 h, 90 min and 30 s give
    // 9,030,000 ms.
    const std::chrono::milliseconds delay =
        std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
    // The milliseconds argument selects the other overload, so this does not call itself.
    SendNotification(title, text, delay, smallIcon, largeIcon, customData);
}

void MobileNotifications::SendRepeatNotification(const std::string& title, const std::string& text,
                                                 std::chrono::milliseconds timeDelayFromNow,
                                                 std::optional<std::chrono::milliseconds> repeatInterval,
                                                 const std::optional<std::string>& smallIcon,
                                                 const std::optional<std::string>& largeIcon,
                                                 const std::optional<std::string>& customData) {
    // The interval goes last here although this method takes it fourth. Passing no interval gives
    // a notification that is shown once, the same as SendNotification.
    NotificationManager::SendNotification(title, text, timeDelayFromNow, smallIcon, largeIcon, customData,
                                          repeatInterval);
}

std::optional<std::string> MobileNotifications::AppWasOpenFromNotification() {
    return NotificationManager::Instance().AppWasOpenFromNotification();
}

}  // namespace lather
