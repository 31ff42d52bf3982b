#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The game's side of the device's local notification service: registers the one channel every
// notification goes to, and schedules on it. Made on first use; survives scene loads.
class NotificationManager : public engine::Component {
public:
    static constexpr const char* ChannelID = "channel_id";

    // The one manager, made (on an object "NotificationManager" that survives scene loads) when
    // there is none.
    static NotificationManager& Instance();

    // Registers the channel once per run; then cancels every notification of the app when asked.
    void Initialize(bool cancelPendingNotifications);

    // Schedules one notification `timeDelayFromNow` from now, repeating every `repeatInterval`
    // when one is given. Icon names apply only with a small icon.
    static void SendNotification(const std::string& title, const std::string& text,
                                 std::chrono::milliseconds timeDelayFromNow,
                                 const std::optional<std::string>& smallIcon,
                                 const std::optional<std::string>& largeIcon,
                                 const std::optional<std::string>& customData,
                                 std::optional<std::chrono::milliseconds> repeatInterval = std::nullopt);

    // The intent data of the notification the app was opened from, or nothing.
    std::optional<std::string> AppWasOpenFromNotification() const;

    bool initialized() const { return _initialized; }

    static void Describe(engine::TypeInfo<NotificationManager>& type);

private:
    static inline engine::Ref<NotificationManager> _instance;
    bool _initialized = false;
};

}  // namespace lather
