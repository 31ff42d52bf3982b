#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "testkit/Harness.h"

namespace engine {
namespace {

// In milliseconds, like UnixMilliseconds: a minute is 60,000 and an hour 3,600,000. The manual
// clock's AdvanceSeconds takes seconds instead, so the two must not be mixed.
constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kHour = 60 * kMinute;
// 2026-12-23 10:00:00 UTC: any fixed moment will do, as long as it is not 0.
constexpr UnixMilliseconds kStart = 1798020000000;

NotificationChannel ReminderChannel() {
    NotificationChannel channel;
    channel.id = "reminders";
    channel.name = "Reminders";
    channel.description = "Come back and cut";
    channel.importance = NotificationImportance::High;
    return channel;
}

// An interval of 0 means the reminder shows once and is then dropped from the pending list.
LocalNotification Reminder(UnixMilliseconds fireTime, std::int64_t repeatInterval = 0) {
    LocalNotification n;
    n.title = "Fresh soap";
    n.text = "A new bar is waiting";
    n.largeIcon = "icon_0";
    n.intentData = "opened";
    n.fireTime = fireTime;
    n.repeatInterval = repeatInterval;
    return n;
}

// One channel is registered before each test, so "reminders" can be scheduled on at once, and the
// log is captured from the start.
class RecordingNotificationsTest : public ::testing::Test {
protected:
    RecordingNotifications notifications;
    ManualWallClock clock{kStart};
    LogCapture log;

    void SetUp() override { notifications.RegisterChannel(ReminderChannel()); }
    // Shows what is due at the manual clock's time and returns how many that was in this call
    // alone; notifications.shown keeps growing over the whole test.
    std::size_t FireNow() { return notifications.FireDue(clock.Now()).size(); }
};

TEST_F(RecordingNotificationsTest, RegisteringAChannelAgainReplacesItsSettings) {
    NotificationChannel renamed = ReminderChannel();
    renamed.name = "Daily reminder";
    renamed.importance = NotificationImportance::Low;
    notifications.RegisterChannel(renamed);

    // The same id replaces the entry rather than adding one, while channelRegistrations counts
    // calls: one from SetUp and one from here make 2.
    ASSERT_EQ(notifications.channels().size(), 1u);
    EXPECT_EQ(notifications.channels()[0].name, "Daily reminder");
    EXPECT_EQ(notifications.channels()[0].importance, NotificationImportance::Low);
    EXPECT_EQ(notifications.channelRegistrations, 2);
}

// A refusal is an id of 0 plus a log line naming the reason, and it leaves nothing pending.
TEST_F(RecordingNotificationsTest, ScheduleIsRefusedOnAnUnknownChannelOrANegativeRepeat) {
    EXPECT_EQ(notifications.Schedule("channel_id", Reminder(kStart)), 0);
    EXPECT_TRUE(log.Contains("no channel 'channel_id' is registered"));
    EXPECT_EQ(notifications.Schedule("reminders", Reminder(kStart, -kMinute)), 0);
    EXPECT_TRUE(log.Contains("negative"));
    EXPECT_TRUE(notifications.pending().empty());
}

TEST_F(RecordingNotificationsTest, AOneOffNotificationShowsOnceWhenItsTimeComes) {
    const NotificationId id = notifications.Schedule("reminders", Reminder(kStart + 10 * kMinute));
    ASSERT_NE(id, 0);

    // 599 seconds, one short of the ten minutes, then the last second: the notification is due at
    // its exact time, not only after it.
    clock.AdvanceSeconds(10 * 60 - 1);
    EXPECT_EQ(FireNow(), 0u);
    clock.AdvanceSeconds(1);
    ASSERT_EQ(FireNow(), 1u);
    const ShownNotification& shown = notifications.shown[0];
    EXPECT_EQ(shown.id, id);
    EXPECT_EQ(shown.channelId, "reminders");
    EXPECT_EQ(shown.notification.title, "Fresh soap");
    EXPECT_EQ(shown.notification.largeIcon, "icon_0");
    EXPECT_EQ(shown.shownAt, kStart + 10 * kMinute);

    EXPECT_TRUE(notifications.pending().empty());
    clock.AdvanceSeconds(3600);
    EXPECT_EQ(FireNow(), 0u);
}

TEST_F(RecordingNotificationsTest, ARepeatingNotificationShowsOnceAnIntervalAndOnceAfterAGap) {
    notifications.Schedule("reminders", Reminder(kStart + kHour, kHour));

    clock.Set(kStart + kHour);
    EXPECT_EQ(FireNow(), 1u);
    EXPECT_EQ(FireNow(), 0u);  // the same moment again does not show it twice
    ASSERT_EQ(notifications.pending().size(), 1u);
    // The repeat is counted from the due time, so due at 1 h with an interval of 1 h gives 2 h.
    EXPECT_EQ(notifications.pending()[0].nextFireTime, kStart + 2 * kHour);

    // The device was off for three and a half intervals: one notification, then the next repeat.
    clock.Set(kStart + 5 * kHour + 30 * kMinute);
    EXPECT_EQ(FireNow(), 1u);
    // shownAt holds the time it was due, 2 h, and not the clock's 5 h 30 min.
    EXPECT_EQ(notifications.shown.back().shownAt, kStart + 2 * kHour);
    // The repeats at 3 h, 4 h and 5 h are skipped without being shown, and the next one is the
    // first still ahead of the clock: 6 h. Multiples of the interval are kept, so a gap does not
    // shift the schedule to 6 h 30 min.
    EXPECT_EQ(notifications.pending()[0].nextFireTime, kStart + 6 * kHour);

    // A clock set back shows nothing until it reaches the pending repeat again.
    clock.Set(kStart);
    EXPECT_EQ(FireNow(), 0u);
    clock.Set(kStart + 6 * kHour);
    EXPECT_EQ(FireNow(), 1u);
    EXPECT_EQ(notifications.shown.size(), 3u);
}

TEST_F(RecordingNotificationsTest, DueNotificationsShowInFireTimeOrder) {
    // Scheduled as 3, 1, 2 minutes and all due in a single call, so the order below can only come
    // from sorting by due time.
    notifications.Schedule("reminders", Reminder(kStart + 3 * kMinute));
    notifications.Schedule("reminders", Reminder(kStart + 1 * kMinute));
    notifications.Schedule("reminders", Reminder(kStart + 2 * kMinute));
    clock.AdvanceSeconds(3 * 60);
    ASSERT_EQ(FireNow(), 3u);
    EXPECT_EQ(notifications.shown[0].shownAt, kStart + 1 * kMinute);
    EXPECT_EQ(notifications.shown[1].shownAt, kStart + 2 * kMinute);
    EXPECT_EQ(notifications.shown[2].shownAt, kStart + 3 * kMinute);
}

TEST_F(RecordingNotificationsTest, CancelRemovesOneOrAllPendingNotifications) {
    const NotificationId once = notifications.Schedule("reminders", Reminder(kStart + kMinute));
    const NotificationId repeating = notifications.Schedule("reminders", Reminder(kStart + kMinute, kMinute));
    notifications.Schedule("reminders", Reminder(kStart + 2 * kMinute));

    EXPECT_TRUE(notifications.Cancel(once));
    // The id is gone after the first cancel, so a second one finds nothing and says so. 0 is never
    // a valid id, as it stands for a refused schedule.
    EXPECT_FALSE(notifications.Cancel(once));
    EXPECT_FALSE(notifications.Cancel(0));
    ASSERT_EQ(notifications.pending().size(), 2u);
    EXPECT_EQ(notifications.pending()[0].id, repeating);

    notifications.CancelAll();
    EXPECT_EQ(notifications.cancelAllCalls, 1);
    EXPECT_TRUE(notifications.pending().empty());
    // A whole day covers every reminder scheduled above, including many turns of the one that
    // repeats each minute.
    clock.AdvanceSeconds(24 * 3600);
    EXPECT_EQ(FireNow(), 0u);
    // Channels outlive a cancel: scheduling again needs no new registration.
    EXPECT_NE(notifications.Schedule("reminders", Reminder(kStart)), 0);
}

// The desktop backend through the device services of a running engine, against its wall clock.
TEST(DesktopNotifications, LogOneLineWhenTheWallClockReachesThem) {
    testkit::Harness h;
    DeviceServices& services = DeviceServices::Of(h.runtime());
    services.SetNotifications(MakeDesktopNotifications());
    // Replaces the engine's wall clock before anything is scheduled. Stepping frames does not move
    // this clock, so the test decides alone when a reminder is due.
    services.SetWallClock(std::make_unique<ManualWallClock>(kStart));
    services.notifications().RegisterChannel(ReminderChannel());
    services.notifications().Schedule("reminders", Reminder(kStart + kMinute, kMinute));
    EXPECT_FALSE(services.notifications().OpenedFromNotification());

    // Ten frames pass but the wall clock still stands at kStart, a minute before the due time.
    h.Step(10);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Notification on channel 'reminders'"), 0);

    services.manualWallClock()->AdvanceSeconds(60);
    // The first of these frames may show the reminder; the other nine must not repeat it, as its
    // next due time is a minute away.
    h.Step(10);
    EXPECT_EQ(h.log().Count(LogLevel::Info,
                            "Notification on channel 'reminders': Fresh soap - A new bar is waiting"),
              1);

    services.manualWallClock()->AdvanceSeconds(60);
    h.Step();
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Notification on channel 'reminders'"), 2);

    services.notifications().CancelAll();
    // Ten more intervals go by, so a repeat that survived the cancel would raise the count above
    // 2.
    services.manualWallClock()->AdvanceSeconds(600);
    h.Step();
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Notification on channel 'reminders'"), 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The timer's command is the whole hand-over: what it runs, when, and that no text can turn into
// something else on the way (systemd expands $NAME in a command line; there is no shell to quote for).
TEST(SystemdUserTimers, TheTimerRunsTheGameWithTheReminderAtItsDueTimeInUtc) {
    // Traced through: "$HOME" leaves as "$$HOME", which systemd turns back into a plain "$HOME";
    // the percent sign, quotes, ampersand and backticks go unchanged. The interval 24 * 3600 *
    // 1000 becomes 86400000, and the due time gives the unit its name.
    ScheduledNotification pending;
    pending.notification.title = "A fresh soap just arrived";
    pending.notification.text = "Costs $HOME; 100% \"soap\" & `more`";
    pending.notification.repeatInterval = 24 * 3600 * 1000;
    pending.nextFireTime = 1798146000000;  // 2026-12-24 21:00:00 UTC
    const std::vector<std::string> command = SystemdTimerCommand("/opt/my games/lather", pending);
    const std::vector<std::string> expected = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=lather-reminder-1798146000000",
        "--on-calendar=2026-12-24 21:00:00 UTC",
        "--timer-property=Persistent=yes",
        "--timer-property=AccuracySec=1s",
        "--",
        "/opt/my games/lather",
        "--notify-now",
        "--notify-title=A fresh soap just arrived",
        "--notify-text=Costs $$HOME; 100% \"soap\" & `more`",
        "--notify-at=1798146000000",
        "--notify-repeat=86400000",
    };
    EXPECT_EQ(command, expected);

    // A due time within a second rounds up, so the timer never fires before it; no repeat, no option.
    pending.nextFireTime = 1798146000001;
    pending.notification.repeatInterval = 0;
    const std::vector<std::string> once = SystemdTimerCommand("lather", pending);
    // Element 5 is the calendar time, counting from 0. The due time is 1 ms past 21:00:00, so the
    // timer is set for 21:00:01, while --notify-at keeps the exact millisecond. That option is
    // also the last one now, because --notify-repeat is left out.
    EXPECT_EQ(once[5], "--on-calendar=2026-12-24 21:00:01 UTC");
    EXPECT_EQ(once.back(), "--notify-at=1798146000001");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Stand-ins for systemd-run and systemctl on PATH, each writing its arguments one a line (after a
// line naming itself) so that a test reads exactly what the game ran, with no shell in between.
class FakeServiceManager : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lather-systemd-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, which is why it needs the string's
        // own writable buffer.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "bin");
        std::filesystem::create_directories(dir_ / "run" / "systemd");
        // The presence of this file is what makes the keeper believe a user service manager is
        // running; the last test removes it and gets no keeper.
        std::ofstream(dir_ / "run" / "systemd" / "private") << "";
        for (const char* tool : {"systemd-run", "systemctl"}) Tool(tool, 0);
        // Saving has to come before the setenv calls, or TearDown would restore the test's own
        // values. The new PATH is also built from the saved one.
        Save("PATH");
        Save("XDG_RUNTIME_DIR");
        Save("LATHER_NO_REMINDER_TIMERS");
        setenv("PATH", ((dir_ / "bin").string() + ":" + saved_["PATH"]).c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
        unsetenv("LATHER_NO_REMINDER_TIMERS");
    }
    // Puts back each saved variable, unsetting those whose saved text is empty, because Save keeps
    // an unset variable in that form.
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::filesystem::remove_all(dir_);
    }
    // Writes a script that appends to the shared calls file and ends with the given exit code.
    // Calling it again for the same name overwrites the script, which is how a test turns success
    // into failure.
    void Tool(const std::string& name, int exitCode) {
        const std::filesystem::path path = dir_ / "bin" / name;
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before it can be run. Its printf puts each argument on its own line, with spaces
        // and quotes untouched.
        std::ofstream(path) << "#!/bin/sh\necho '== " << name << "' >> '" << (dir_ / "calls").string()
                            << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                            << (dir_ / "calls").string() << "'; done\nexit " << exitCode << "\n";
        // A file made by ofstream is not executable, and without this the tool could not be
        // started.
        chmod(path.c_str(), 0755);
    }
    // Returns everything recorded since SetUp, in order, or an empty string if no tool has run
    // yet.
    std::string Calls() const {
        std::ifstream in(dir_ / "calls");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Save(const char* name) {
        const char* value = std::getenv(name);
        saved_[name] = value ? value : "";
    }

    std::filesystem::path dir_;
    std::map<std::string, std::string> saved_;
};

TEST_F(FakeServiceManager, KeepsTimersAndStopsThemOnlyWhenSomeMayBeLeft) {
    std::string why;
    std::unique_ptr<NotificationKeeper> keeper = MakeSystemdUserTimers("/opt/my games/lather", why);
    ASSERT_NE(keeper, nullptr) << why;
    // Runs systemctl although this keeper has kept nothing, since timers from an earlier run of
    // the game may still be there. After that it knows none are left until the next Keep.
    keeper->CancelAll();
    keeper->CancelAll();  // nothing handed over since: no second wait for systemctl
    EXPECT_EQ(Calls(), "== systemctl\n--user\n--quiet\nstop\nlather-reminder-*.timer\n");

    ScheduledNotification pending;
    pending.notification.title = "It's $5 & \"more\"";
    pending.nextFireTime = 1798146000000;
    EXPECT_TRUE(keeper->Keep(pending));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("== systemd-run\n--user\n"), std::string::npos) << calls;
    // Path and title each stay one argument despite their spaces and quotes; only the dollar sign
    // is doubled, "$5" to "$$5".
    EXPECT_NE(calls.find("\n/opt/my games/lather\n--notify-now\n--notify-title=It's $$5 & \"more\"\n"),
              std::string::npos)
        << calls;
    keeper->CancelAll();
    // Cutting off the length of the earlier record leaves just what this last cancel added.
    EXPECT_EQ(Calls().substr(calls.size()), "== systemctl\n--user\n--quiet\nstop\nlather-reminder-*.timer\n");
}

TEST_F(FakeServiceManager, ARefusedTimerIsSaidWithTheReminderShowingOnlyInTheGame) {
    Tool("systemd-run", 1);
    std::string why;
    std::unique_ptr<NotificationKeeper> keeper = MakeSystemdUserTimers("lather", why);
    ASSERT_NE(keeper, nullptr) << why;
    LogCapture log;
    ScheduledNotification pending;
    pending.notification.title = "Fresh soap";
    pending.nextFireTime = 1798146000000;
    EXPECT_FALSE(keeper->Keep(pending));
    EXPECT_EQ(log.Count(LogLevel::Warning, "it shows only while the game runs"), 1);
}

TEST_F(FakeServiceManager, NoManagerOrTurnedOffGivesNoKeeperAndSaysWhy) {
    std::string why;
    std::filesystem::remove(dir_ / "run" / "systemd" / "private");
    EXPECT_EQ(MakeSystemdUserTimers("lather", why), nullptr);
    EXPECT_NE(why.find("no user service manager"), std::string::npos) << why;
    // Brings the manager's file back, so the second refusal can only come from the variable set
    // next. TearDown restores that variable, as SetUp saved it.
    std::ofstream(dir_ / "run" / "systemd" / "private") << "";
    setenv("LATHER_NO_REMINDER_TIMERS", "1", 1);
    EXPECT_EQ(MakeSystemdUserTimers("lather", why), nullptr);
    EXPECT_NE(why.find("LATHER_NO_REMINDER_TIMERS"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine
