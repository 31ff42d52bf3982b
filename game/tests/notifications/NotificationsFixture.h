#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"
#include "game/GameSetup.h"
#include "game/notifications/GameInfo.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotificationManager.h"
#include "testkit/Harness.h"

namespace lather {

inline constexpr engine::UnixMilliseconds kStart = 1'798'000'000'000;  // a December 2026 morning
inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 60 * kMinute;

// A headless game whose device clock stands at a fixed moment, with the recording notification
// service, so a test sees the channels and pending notifications and can fire what is due.
class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        RegisterGameTypes();
        engine::Random::Seed(1);
        auto clock = std::make_unique<engine::ManualWallClock>(kStart);
        clock_ = clock.get();
        Device().SetWallClock(std::move(clock));
    }

    engine::DeviceServices& Device() { return h.runtime().Service<engine::DeviceServices>(); }
    engine::RecordingNotifications& Service() { return *Device().recordingNotifications(); }
    engine::ManualWallClock& Clock() { return *clock_; }

    // A controller as the editor sets it up: its fields are private, so they are set the way a
    // content file sets them, through the registered fields.
    NotificationController* MakeController(std::vector<GameInfo> texts, int hours, int minutes) {
        engine::GameObject* holder = engine::CreateObject("Notifications");
        auto* controller = holder->AddComponent<NotificationController>();
        SetField(*controller, "gameInfo", std::move(texts));
        SetField(*controller, "hours", hours);
        SetField(*controller, "minutes", minutes);
        return controller;
    }

    template <typename F>
    static void SetField(engine::Component& component, const char* name, F value) {
        const engine::ComponentType* type =
            engine::TypeRegistry::Get().Find(std::type_index(typeid(component)));
        ASSERT_NE(type, nullptr);
        const engine::FieldInfo* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        ASSERT_EQ(field->type, std::type_index(typeid(F))) << name;
        *static_cast<F*>(field->address(component)) = std::move(value);
    }

    // Something scheduled by an earlier run of the game, which a start must cancel.
    void ScheduleEarlierNotification() {
        NotificationManager::Instance().Initialize(false);
        engine::LocalNotification earlier;
        earlier.title = "Earlier";
        earlier.fireTime = kStart + 5 * kMinute;
        ASSERT_NE(Service().Schedule(NotificationManager::ChannelID, earlier), 0);
    }

    testkit::Harness h;

private:
    engine::ManualWallClock* clock_ = nullptr;
};

}  // namespace lather
