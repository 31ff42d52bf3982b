/*
 * Schedules the game's repeating reminder at scene start. Start first clears what is pending, then
 * SendRepeatNotification checks the configured interval, draws one text and hands it on. Unusable
 * settings end in no reminder, with the old ones already cancelled.
 */
#include "game/notifications/NotificationController.h"

#include <chrono>
#include <cstddef>

#include "engine/content/ValueReaders.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "game/notifications/MobileNotifications.h"

namespace lather {

void NotificationController::Start() {
    // This call cancels pending notifications by default, so it has to come before scheduling; the
    // other way round it would cancel the new reminder.
    MobileNotifications::Initialize();
    SendRepeatNotification();
}

void NotificationController::SendRepeatNotification() {
    // Returns only when both fields are below 1: 0 h 0 min counts as switched off and logs
    // nothing, while 0 h 30 min or 2 h 0 min goes on.
    if (minutes < ThresholdMinutes && hours < ThresholdHours) return;
    const std::chrono::milliseconds interval = std::chrono::hours(hours) + std::chrono::minutes(minutes);
    // One field above its threshold can still be outweighed by a negative other (1 h, -90 min): a
    // reminder in the past repeating backwards is no reminder.
    if (interval.count() <= 0) {
        engine::Log::Error(
            "NotificationController: the reminder interval {} h {} min is not after now; no reminder "
            "scheduled",
            hours, minutes);
        return;
    }
    if (gameInfo.empty()) {
        engine::Log::Error("NotificationController: gameInfo has no reminder texts; no reminder scheduled");
        return;
    }
    // Range excludes its upper bound, so three texts give index 0, 1 or 2.
    const std::size_t drawn =
        static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(gameInfo.size())));
    const GameInfo& entry = gameInfo[drawn];
    // The interval serves as both first delay and repeat: 1 h 30 min fires after 90 minutes and
    // then every 90.
    MobileNotifications::SendRepeatNotification(entry.gameTitle, entry.gameInformation, interval, interval,
                                                std::nullopt, "icon_0", "Opened from Notification");
}

void NotificationController::Describe(engine::TypeInfo<NotificationController>& type) {
    engine::ValueReaders::Get()
        .RegisterStruct<GameInfo>("reminder text")
        .field("gameTitle", &GameInfo::gameTitle)
        .field("gameInformation", &GameInfo::gameInformation);
    type.field("gameInfo", &NotificationController::gameInfo)
        .field("hours", &NotificationController::hours, engine::NotNegative())
        .field("minutes", &NotificationController::minutes, engine::NotNegative());
}

}  // namespace lather
