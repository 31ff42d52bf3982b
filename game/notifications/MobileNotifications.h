#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace lather {

// What the game calls to schedule local notifications; everything goes to the NotificationManager.
class MobileNotifications {
public:
    MobileNotifications() = delete;

    static void Initialize(bool cancelPendingNotifications);
    static void Initialize() { Initialize(true); }

    // One notification, shown once.
    static void SendNotification(const std::string& title, const std::string& text,
                                 std::chrono::milliseconds timeDelayFromNow,
                                 const std::optional<std::string>& smallIcon,
                                 const std::optional<std::string>& largeIcon,
                                 const std::optional<std::string>& customData);
    static void SendNotification(const std::string& title, const std::string& text, int hours, int minutes,
                                 int seconds, const std::optional<std::string>& smallIcon,
                                 const std::optional<std::string>& largeIcon,
                                 const std::optional<std::string>& customData);

    // A notification that repeats every `repeatInterval` when one is given.
    static void SendRepeatNotification(const std::string& title, const std::string& text,
                                       std::chrono::milliseconds timeDelayFromNow,
                                       std::optional<std::chrono::milliseconds> repeatInterval,
                                       const std::optional<std::string>& smallIcon,
                                       const std::optional<std::string>& largeIcon,
                                       const std::optional<std::string>& customData);

    // The intent data of the notification the app was opened from, or nothing.
    static std::optional<std::string> AppWasOpenFromNotification();
};

}  // namespace lather
