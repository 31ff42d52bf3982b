/*
 * Registers the notification channel and turns the game's requests into the device service's
 * notification records. Instance makes the holder object on demand, and Initialize has to run
 * before the first send, because sending schedules on the channel without registering it.
 * SendNotification is static and uses no state of the manager, so only the registration flag lives
 * on the instance.
 */
#include "game/notifications/NotificationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"

namespace lather {
namespace {

engine::NotificationChannel DefaultChannel() {
    engine::NotificationChannel channel;
    // Must be the same id that SendNotification schedules on, or notifications would name a
    // channel that was not registered here.
    channel.id = NotificationManager::ChannelID;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = engine::NotificationImportance::High;
    channel.showBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.canBypassDoNotDisturb = false;
    channel.lockScreenVisibility = engine::LockScreenVisibility::Private;
    return channel;
}

}  // namespace

NotificationManager& NotificationManager::Instance() {
    // The Ref also tests false after the manager's object is destroyed. The replacement made then
    // starts with its flag unset, so its first Initialize registers the channel again.
    if (!_instance) {
        engine::GameObject* holder = engine::CreateObject("NotificationManager");
        // The holder must outlive scene changes, as the registration flag would be lost with it.
        engine::DontDestroyOnLoad(holder);
        _instance = holder->AddComponent<NotificationManager>();
    }
    return *_instance;
}

void NotificationManager::Initialize(bool cancelPendingNotifications) {
    engine::LocalNotifications& service = engine::DeviceServices::Current().notifications();
    if (!_initialized) {
        _initialized = true;
        service.RegisterChannel(DefaultChannel());
    }
    // Outside the first-time block on purpose of order: a later call with true still cancels,
    // although the channel is already registered.
    if (cancelPendingNotifications) service.CancelAll();
}

void NotificationManager::SendNotification(const std::string& title, const std::string& text,
                                           std::chrono::milliseconds timeDelayFromNow,
                                           const std::optional<std::string>& smallIcon,
                                           const std::optional<std::string>& largeIcon,
                                           const std::optional<std::string>& customData,
                                           std::optional<std::chrono::milliseconds> repeatInterval) {
    engine::DeviceServices& device = engine::DeviceServices::Current();
    engine::LocalNotification notification;
    notification.title = title;
    notification.text = text;
    // Left at its default when no interval is given, which makes the notification a single one.
    if (repeatInterval) notification.repeatInterval = repeatInterval->count();
    // Without a small icon neither is set, so the service shows its default icon.
    if (smallIcon) {
        notification.smallIcon = *smallIcon;
        // A small icon without a large one passes an empty large icon name.
        notification.largeIcon = largeIcon.value_or(std::string());
    }
    if (customData) notification.intentData = *customData;
    // Both terms are in milliseconds: a delay of 5 s adds 5000 to the device's current time. The
    // clock is the device service's, not the system clock read directly.
    notification.fireTime = device.Now() + timeDelayFromNow.count();
    device.notifications().Schedule(ChannelID, notification);
}

std::optional<std::string> NotificationManager::AppWasOpenFromNotification() const {
    std::optional<engine::ShownNotification> opened =
        engine::DeviceServices::Current().notifications().OpenedFromNotification();
    // Stops here when no notification opened the app, since reading through an empty optional is
    // undefined behaviour.
    if (!opened) return std::nullopt;
    return opened->notification.intentData;
}

void NotificationManager::Describe(engine::TypeInfo<NotificationManager>& type) {
    type.method("Initialize", &NotificationManager::Initialize);
}

}  // namespace lather
