/*
 * Runs the freedesktop notifier against a private session bus, with a recording service playing
 * the desktop's part. A scheduled reminder leaves for the bus when Poll is given a time at or past
 * its due time; the service's answers, such as the id it assigned or a click, are picked up by
 * later polls. The tests therefore alternate Poll and Serve on one thread until something is seen
 * or the patience runs out. The last tests leave the fixture and check how the bus is found, or
 * why it is not.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/LocalNotifications.h"
#include "testkit/Harness.h"
#include "testkit/SessionBus.h"

namespace engine {
namespace {

// Poll takes the current time as an argument, so this moment is compared only with what the tests
// pass in and need not be near the real date.
constexpr UnixMilliseconds kDue = 1'798'000'000'000;
// An upper limit for a slow machine, not a delay: the waits that use it return as soon as their
// condition holds.
constexpr auto kPatience = std::chrono::seconds(5);

// Sets no icons and no repeat, so a test that cares about icons fills them in on its own copy.
LocalNotification Reminder() {
    LocalNotification n;
    n.title = "Fresh soap";
    n.text = "A new bar is waiting for your knife";
    n.intentData = "Opened from Notification";
    n.fireTime = kDue;
    return n;
}

// The desktop backend talking to a recording notification service on a private session bus.
class FreedesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()) << bus.error(); }

    // The backend, on the private bus; the channel "channel_id" registered.
    void Connect() {
        std::string why;
        std::unique_ptr<DesktopNotifier> notifier = MakeFreedesktopNotifier(bus.address(), why);
        ASSERT_NE(notifier, nullptr) << why;
        notifications = MakeDesktopNotifications(std::move(notifier));
        NotificationChannel channel;
        channel.id = "channel_id";
        notifications->RegisterChannel(channel);
    }

    // The backend's frames, with the service answering between them, until `done` or kPatience.
    bool PollUntil(const std::function<bool()>& done, UnixMilliseconds now = kDue) {
        // The deadline uses the steady clock, so a change of the system's time cannot shorten or
        // stretch the wait. It has nothing to do with `now`, which is the time the backend is
        // told.
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            notifications->Poll(now);
            // One test runs with no service at all, so the pointer may be null. Serving after Poll
            // lets a request sent in this round be answered before the next round's Poll.
            if (service) service->Serve();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The recording service on the bus, the backend connected, and one reminder shown by it.
    void ShowOne(const LocalNotification& notification = Reminder()) {
        service = std::make_unique<testkit::RecordingDesktopService>(bus.address());
        ASSERT_TRUE(service->ok()) << service->error();
        Connect();
        // Schedule returns 0 when it refuses, so any other value is a real id.
        ASSERT_NE(notifications->Schedule("channel_id", notification), 0);
        notifications->Poll(kDue);
        ASSERT_TRUE(service->WaitForShown(1, kPatience));
    }

    // The backend's frames with the service answering, for `duration` whatever happens.
    void PollFor(std::chrono::milliseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            notifications->Poll(kDue);
            if (service) service->Serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    testkit::Harness h;  // for its log
    // Members are destroyed in reverse order: the backend goes first, then the service, and the
    // bus they both talk over goes last. Keep the bus declared before them.
    testkit::SessionBus bus;
    std::unique_ptr<testkit::RecordingDesktopService> service;
    std::unique_ptr<LocalNotifications> notifications;
};

TEST_F(FreedesktopNotifierTest, ADueNotificationGoesToTheDesktopWithItsTitleTextAndTheGamesIcon) {
    service = std::make_unique<testkit::RecordingDesktopService>(bus.address());
    ASSERT_TRUE(service->ok()) << service->error();
    Connect();
    ASSERT_NE(notifications->Schedule("channel_id", Reminder()), 0);

    // One millisecond early must send nothing; the wait below gives a wrongly sent message time to
    // arrive before the test moves on.
    notifications->Poll(kDue - 1);
    EXPECT_FALSE(service->WaitForShown(1, std::chrono::milliseconds(50))) << "not before its time";
    notifications->Poll(kDue);
    ASSERT_TRUE(service->WaitForShown(1, kPatience));

    const testkit::RecordingDesktopService::Shown& shown = service->shown[0];
    EXPECT_EQ(shown.appName, "Lather");
    EXPECT_EQ(shown.summary, "Fresh soap");
    EXPECT_EQ(shown.body, "A new bar is waiting for your knife");
    EXPECT_EQ(shown.appIcon, "lather") << "no icon name of its own: the game's icon";
    EXPECT_EQ(std::count(shown.hints.begin(), shown.hints.end(), "image-path"), 0);
    EXPECT_EQ(std::count(shown.hints.begin(), shown.hints.end(), "desktop-entry"), 1)
        << "the desktop groups it under the game's entry";
    EXPECT_NE(std::find(shown.actions.begin(), shown.actions.end(), "default"), shown.actions.end());
    // Gives the service's answer time to come back. A log line written as a fallback would turn up
    // in these rounds, so checking the log without them would prove little.
    PollFor(std::chrono::milliseconds(100));
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Notification on channel"), 0) << "shown, so not logged";
    EXPECT_FALSE(notifications->OpenedFromNotification());
}

TEST_F(FreedesktopNotifierTest, GivenIconNamesGoToTheDesktopToo) {
    LocalNotification withIcons = Reminder();
    withIcons.smallIcon = "icon_small";
    withIcons.largeIcon = "icon_0";
    // An ASSERT inside ShowOne leaves only that helper. This wrapper ends the test as well, so
    // shown[0] is not read when nothing was shown.
    ASSERT_NO_FATAL_FAILURE(ShowOne(withIcons));
    EXPECT_EQ(service->shown[0].appIcon, "icon_small");
    EXPECT_EQ(service->shown[0].hints, (std::vector<std::string>{"desktop-entry", "image-path"}));
}

TEST_F(FreedesktopNotifierTest, AClickOnTheShownNotificationIsWhatTheGameWasOpenedFrom) {
    ASSERT_NO_FATAL_FAILURE(ShowOne());
    // A click counts once the service's answer (the desktop's id) has come back, so it is repeated.
    int polls = 0;
    ASSERT_TRUE(PollUntil([&] {
        // Clicks on polls 0, 10, 20 and so on. An early click may arrive before the backend knows
        // the id and go unmatched; a later one then counts.
        if (polls++ % 10 == 0) service->Click(service->shown[0].id);
        return notifications->OpenedFromNotification().has_value();
    }));
    EXPECT_EQ(notifications->OpenedFromNotification()->notification.intentData, "Opened from Notification");
    EXPECT_EQ(notifications->OpenedFromNotification()->channelId, "channel_id");
}

TEST_F(FreedesktopNotifierTest, ClicksOnOtherNotificationsAreNotOurs) {
    ASSERT_NO_FATAL_FAILURE(ShowOne());
    // Lets the id of the shown notification come back first, so that the click below is ignored
    // because its id differs and not because no id is known yet.
    PollFor(std::chrono::milliseconds(50));
    // Only one notification was shown, so an id 100 higher belongs to none of ours.
    service->Click(service->shown[0].id + 100);
    PollFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(notifications->OpenedFromNotification().has_value());
}

TEST_F(FreedesktopNotifierTest, CancellingEverythingTakesShownNotificationsOffTheDesktop) {
    ASSERT_NO_FATAL_FAILURE(ShowOne());
    // Only a notification whose id has come back can be taken off, so the cancel is repeated.
    ASSERT_TRUE(PollUntil([&] {
        notifications->CancelAll();
        return !service->closed.empty();
    }));
    // The whole list is compared, so a second close or a close for another id would fail here too.
    EXPECT_EQ(service->closed, std::vector<std::uint32_t>{service->shown[0].id});
}

TEST_F(FreedesktopNotifierTest, WithNoNotificationServiceOnTheBusTheNotificationIsLogged) {
    // Connecting succeeds with only the bus present. The lack of a service shows up later, when
    // the notification is sent and the bus turns it down.
    Connect();
    notifications->Schedule("channel_id", Reminder());
    EXPECT_TRUE(PollUntil([&] {
        return h.log().Count(LogLevel::Info,
                             "Notification on channel 'channel_id': Fresh soap - A new bar is waiting for "
                             "your knife") == 1;
    })) << "the bus's refusal falls back to the log line";
}

// Restores one environment variable when it goes.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        // Copies the text, because the pointer from getenv may stop being valid once the variable
        // is changed. The optional keeps "was not set" apart from "was set to an empty value".
        if (const char* value = getenv(name)) old_ = value;
    }
    // Puts back the old value, or removes the variable if it had none, even when an ASSERT ends
    // the test early.
    ~EnvironmentVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    void Unset() { unsetenv(name_); }
    void Set(const std::string& value) { setenv(name_, value.c_str(), 1); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FreedesktopNotifier, WithoutASessionBusThereIsNoNotifierAndTheReasonIsGiven) {
    EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS");
    EnvironmentVariable runtime("XDG_RUNTIME_DIR");
    // Both variables are changed, so the test cannot find the bus of the session it happens to run
    // in.
    address.Unset();
    runtime.Set("/nonexistent-lather-runtime");
    std::string why;
    EXPECT_EQ(MakeFreedesktopNotifier("", why), nullptr);
    EXPECT_NE(why.find("no session bus"), std::string::npos) << why;

    // Emptied so that the second reason is judged on its own text. Here an address is given, and
    // the failure is in connecting to it, not in finding one.
    why.clear();
    EXPECT_EQ(MakeFreedesktopNotifier("unix:path=/nonexistent-lather-runtime/bus", why), nullptr);
    EXPECT_NE(why.find("cannot reach the session bus"), std::string::npos) << why;
}

TEST(FreedesktopNotifier, TheSessionBusIsFoundThroughTheEnvironment) {
    testkit::SessionBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS");
    // The empty address passed below makes the notifier look here. The variable is restored before
    // the bus goes, since it was declared after it.
    address.Set(bus.address());
    std::string why;
    EXPECT_NE(MakeFreedesktopNotifier("", why), nullptr) << why;
}

}  // namespace
}  // namespace engine
