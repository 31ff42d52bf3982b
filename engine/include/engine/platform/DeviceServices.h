#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/TestAdNetwork.h"
#include "engine/platform/WallClock.h"

namespace engine {

class Runtime;

// One short haptic pulse of medium strength, where the device can give one.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Pulse() = 0;
};

// Hands an address to the system (the browser, the store application). Never goes through a shell.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the system could not open it.
    virtual bool Open(const std::string& address) = 0;
};

// The test backends: they remember what the game asked for.
class RecordingHaptics : public Haptics {
public:
    void Pulse() override { ++pulses; }
    int pulses = 0;
};

class RecordingLinkOpener : public LinkOpener {
public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// The desktop backends, on SDL: rumble on the first haptic device, if any; SDL_OpenURL.
std::unique_ptr<Haptics> MakeSdlHaptics();
std::unique_ptr<LinkOpener> MakeSdlLinkOpener();

// The device services of one runtime (runtime.Service<DeviceServices>()); headless runs and tests
// get the recording backends and a self-closing test ad network until the app installs the desktop
// ones.
class DeviceServices {
public:
    DeviceServices();

    void Vibrate() { haptics_->Pulse(); }
    // Opens `address` when it is an https:, http: or market: address; anything else (a file, a
    // program, a scheme we do not know) is refused with a warning. False when refused or not opened.
    bool OpenLink(const std::string& address);
    static bool IsOpenableLink(const std::string& address);

    // The device's clock: the system's, until a test or a recorded run sets another.
    UnixMilliseconds Now() const { return wallClock_->Now(); }
    void SetWallClock(std::unique_ptr<WallClock> clock);
    // The clock set by a test, or null.
    ManualWallClock* manualWallClock() { return dynamic_cast<ManualWallClock*>(wallClock_.get()); }

    // Dates and times in the device's culture (made on first use), or the one a test sets.
    const DateTimeText& dateTimeText();
    void SetCulture(const std::string& locale, const std::string& timeZone);

    // Local notifications, shown when the wall clock reaches them.
    LocalNotifications& notifications() { return *notifications_; }
    void SetNotifications(std::unique_ptr<LocalNotifications> notifications);
    // The recording backend, or null once another is installed.
    RecordingNotifications* recordingNotifications() {
        return dynamic_cast<RecordingNotifications*>(notifications_.get());
    }

    // The ad-mediation service.
    AdMediation& adMediation() { return *adMediation_; }
    void SetAdMediation(std::unique_ptr<AdMediation> mediation);
    // The built-in test network, or null when another service is installed.
    TestAdNetwork* testAdNetwork() { return dynamic_cast<TestAdNetwork*>(adMediation_.get()); }

    // Once a frame with the unscaled seconds since the last (the runtime's DeviceServicesSystem
    // does it): runs the ad service's timers and delivers its events, shows due notifications.
    void Update(float unscaledDeltaSeconds);

    void SetHaptics(std::unique_ptr<Haptics> haptics);
    void SetLinkOpener(std::unique_ptr<LinkOpener> opener);
    Haptics& haptics() { return *haptics_; }
    LinkOpener& links() { return *links_; }

    // The recording backends, or null once desktop ones are installed.
    RecordingHaptics* recordingHaptics() { return dynamic_cast<RecordingHaptics*>(haptics_.get()); }
    RecordingLinkOpener* recordingLinks() { return dynamic_cast<RecordingLinkOpener*>(links_.get()); }

    // The services of the current runtime, updated once a frame from then on.
    static DeviceServices& Current();
    static DeviceServices& Of(Runtime& runtime);

private:
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<LinkOpener> links_;
    std::unique_ptr<WallClock> wallClock_;
    std::unique_ptr<DateTimeText> dateTimeText_;
    std::unique_ptr<LocalNotifications> notifications_;
    std::unique_ptr<AdMediation> adMediation_;
};

// Updates the runtime's device services at the start of every frame, so that ad events arrive on
// the main thread before the components' Update.
class DeviceServicesSystem : public System {
public:
    const char* Name() const override { return "device services"; }
    void OnFrame(FramePhase phase, float deltaTime) override;
};

}  // namespace engine
