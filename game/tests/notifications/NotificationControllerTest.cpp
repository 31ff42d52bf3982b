/*
 * Checks what NotificationController does when it starts: cancel what is pending, draw one of its
 * texts and schedule it as a repeating reminder after hours plus minutes. Most tests set the
 * controller's fields through MakeController, then call h.Step(), in which the start runs, and
 * read the outcome from the recording service. The device clock moves only when a test advances
 * it, so fire times are exact sums from kStart. The last test builds the controller from content
 * files instead and loads its scene twice.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include "NotificationsFixture.h"
#include "engine/core/Log.h"
#include "testkit/Content.h"

namespace lather {
namespace {

const std::vector<GameInfo> kTexts = {{"Soap is waiting", "Come back and cut!"},
                                      {"Fresh soap", "A new gift is hidden inside."},
                                      {"Sharp knives", "Your knife misses you."}};

struct IntervalCase {
    const char* name;
    int hours;
    int minutes;
    std::int64_t interval;  // 0: nothing may be scheduled
    // True when the start must log exactly one error naming NotificationController; a reminder
    // that is merely off stays silent.
    bool configurationError;
};

// Test names show the case, not its bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

class ReminderIntervalTest : public NotificationsTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(ReminderIntervalTest, StartCancelsEverythingAndSchedulesOneReminderAtTheInterval) {
    const IntervalCase& c = GetParam();
    // Goes through Initialize(false), so cancelAllCalls is still 0 here and the single cancel
    // counted below is the controller's own.
    ScheduleEarlierNotification();
    MakeController(kTexts, c.hours, c.minutes);
    h.Step();

    EXPECT_EQ(Service().cancelAllCalls, 1);
    for (const auto& pending : Service().pending()) EXPECT_NE(pending.notification.title, "Earlier");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "NotificationController"), c.configurationError ? 1 : 0);
    if (c.interval == 0) {
        EXPECT_TRUE(Service().pending().empty());
        return;
    }
    ASSERT_EQ(Service().pending().size(), 1u);
    const engine::ScheduledNotification& reminder = Service().pending()[0];
    EXPECT_EQ(reminder.notification.fireTime, kStart + c.interval);
    EXPECT_EQ(reminder.notification.repeatInterval, c.interval);

    // Nothing before the first interval; then once at every interval.
    EXPECT_TRUE(Service().FireDue(kStart + c.interval - 1).empty());
    // For EveryMinute: nothing at kStart + 59,999 ms, one at 60,000 and one more at 120,000. The
    // entry must stay pending after the first firing for the second to appear.
    EXPECT_EQ(Service().FireDue(kStart + c.interval).size(), 1u);
    EXPECT_EQ(Service().FireDue(kStart + 2 * c.interval).size(), 1u);
    EXPECT_EQ(Service().shown.size(), 2u);
}

// Two outcomes without a reminder are told apart. If neither hours nor minutes is above zero, it
// is off without an error: -3 h behaves as 0. If one is positive, the sum decides: 1 h 30 min
// gives 90 minutes, while 1 h and -90 min gives -30 minutes, which logs an error and schedules
// nothing.
INSTANTIATE_TEST_SUITE_P(Intervals, ReminderIntervalTest,
                         ::testing::Values(IntervalCase{"Off", 0, 0, 0, false},
                                           IntervalCase{"EveryMinute", 0, 1, kMinute, false},
                                           IntervalCase{"Daily", 24, 0, 24 * kHour, false},
                                           IntervalCase{"HoursAndMinutes", 1, 30, 90 * kMinute, false},
                                           IntervalCase{"NegativeHoursOnly", -3, 0, 0, false},
                                           IntervalCase{"NegativeMinutesOnly", 0, -5, 0, false},
                                           // Hours above the threshold, but minutes take the sum below zero.
                                           IntervalCase{"SumBeforeNow", 1, -90, 0, true}),
                         [](const ::testing::TestParamInfo<IntervalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NotificationsTest, ReminderCarriesTheDrawnTextsTheIntentAndTheDefaultIcon) {
    // With a single entry the draw has one possible result, so exact texts can be expected.
    MakeController({kTexts[1]}, 0, 10);
    h.Step();

    ASSERT_EQ(Service().pending().size(), 1u);
    const engine::ScheduledNotification& reminder = Service().pending()[0];
    EXPECT_EQ(reminder.channelId, "channel_id");
    EXPECT_EQ(reminder.notification.title, "Fresh soap");
    EXPECT_EQ(reminder.notification.text, "A new gift is hidden inside.");
    EXPECT_EQ(reminder.notification.intentData, "Opened from Notification");
    // "icon_0" is passed as the large icon only; with no small icon neither is set.
    EXPECT_EQ(reminder.notification.smallIcon, "");
    EXPECT_EQ(reminder.notification.largeIcon, "");
}

TEST_F(NotificationsTest, FirstStartRegistersTheDefaultChannel) {
    MakeController(kTexts, 0, 1);
    h.Step();

    ASSERT_EQ(Service().channels().size(), 1u);
    const engine::NotificationChannel& channel = Service().channels()[0];
    EXPECT_EQ(channel.id, "channel_id");
    EXPECT_EQ(channel.name, "Default Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, engine::NotificationImportance::High);
    EXPECT_EQ(static_cast<int>(channel.importance), 4);
    EXPECT_FALSE(channel.showBadge);
    EXPECT_FALSE(channel.enableLights);
    EXPECT_FALSE(channel.enableVibration);
    EXPECT_FALSE(channel.canBypassDoNotDisturb);
    EXPECT_EQ(static_cast<int>(channel.lockScreenVisibility), 0);
}

TEST_F(NotificationsTest, EntryWithoutTitleGivesAnEmptyTitle) {
    MakeController({{"", "Only a text"}}, 1, 0);
    h.Step();
    ASSERT_EQ(Service().pending().size(), 1u);
    EXPECT_EQ(Service().pending()[0].notification.title, "");
    EXPECT_EQ(Service().pending()[0].notification.text, "Only a text");
}

TEST_F(NotificationsTest, EmptyTextListCancelsAndSchedulesNothing) {
    ScheduleEarlierNotification();
    // 24 hours is a valid interval, so the empty list alone stops the scheduling; the cancel must
    // happen even so.
    MakeController({}, 24, 0);
    h.Step();
    EXPECT_TRUE(Service().pending().empty());
    EXPECT_EQ(Service().cancelAllCalls, 1);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "gameInfo"), 1);
}

TEST_F(NotificationsTest, EveryEntryCanBeDrawnAndKeepsItsTitleWithItsText) {
    std::set<std::string> titles;
    // The draw is random, so many starts are needed: were it even, 60 starts would miss one of the
    // three entries with a chance of about 3 * (2/3)^60, below one in a billion.
    for (int start = 0; start < 60; ++start) {
        NotificationController* controller = MakeController(kTexts, 0, 1);
        h.Step();
        // Still one, however many rounds have passed, because each start cancels the reminder of
        // the one before.
        ASSERT_EQ(Service().pending().size(), 1u);
        const engine::LocalNotification& reminder = Service().pending()[0].notification;
        bool paired = false;
        for (const GameInfo& entry : kTexts) {
            paired = paired || (entry.gameTitle == reminder.title && entry.gameInformation == reminder.text);
        }
        EXPECT_TRUE(paired) << reminder.title << " / " << reminder.text;
        titles.insert(reminder.title);
        engine::Destroy(&controller->gameObject());
    }
    // Counts distinct titles, so the titles in kTexts must differ from each other for this to
    // hold.
    EXPECT_EQ(titles.size(), kTexts.size());
}

TEST_F(NotificationsTest, SceneStartedAgainReplacesTheReminderFromTheLatestStart) {
    MakeController(kTexts, 2, 0);
    h.Step();
    ASSERT_EQ(Service().pending().size(), 1u);
    const engine::NotificationId first = Service().pending()[0].id;

    // Half an hour, 1,800,000 ms, sets the two starts apart: the first reminder was due at kStart
    // + 2 h, the second is due at kStart + 2 h 30 min. The first controller is still in the scene,
    // and the count of two cancels shows that it did not start again.
    Clock().AdvanceSeconds(30 * 60);
    MakeController(kTexts, 2, 0);
    h.Step();

    ASSERT_EQ(Service().pending().size(), 1u);
    EXPECT_NE(Service().pending()[0].id, first);
    EXPECT_EQ(Service().pending()[0].notification.fireTime, kStart + 30 * kMinute + 2 * kHour);
    // The first start's reminder would have fired here; only the new one remains.
    EXPECT_TRUE(Service().FireDue(kStart + 2 * kHour).empty());
    EXPECT_EQ(Service().cancelAllCalls, 2);
    EXPECT_EQ(Service().channelRegistrations, 1);
}

// The controller as content sets it up, in a scene played twice: the texts are read from the file,
// and the one manager made on first use survives the second load.
TEST_F(NotificationsTest, ContentSceneSchedulesOnEachLoadWithOneManager) {
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "lather_notifications_content";
    // An ASSERT that fails returns from the test before the removal at its end, so files of such a
    // run may still be here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed streams are destroyed at the end of their statements, which flushes and closes
    // both files before UseContent is called.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Reminders"]})";
    std::ofstream(dir / "scenes" / "Reminders.json")
        << R"({"objects": [{"name": "Notifications", "components": [
        {"type": "NotificationController", "hours": 0, "minutes": 45,
         "gameInfo": [{"gameTitle": "Soap time", "gameInformation": "The knife is sharp."}]}]}]})";
    ASSERT_TRUE(testkit::UseContent(h, dir));

    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(h.runtime().LoadSceneNow("Reminders"));
        h.Step();
        ASSERT_EQ(Service().pending().size(), 1u) << "load " << load;
        EXPECT_EQ(Service().pending()[0].notification.title, "Soap time");
        EXPECT_EQ(Service().pending()[0].notification.text, "The knife is sharp.");
        EXPECT_EQ(Service().pending()[0].notification.repeatInterval, 45 * kMinute);
    }
    // A second manager left by the second load would raise this count above 1.
    int managers = 0;
    for (const auto& object : h.runtime().Objects())
        managers += object->name() == "NotificationManager" ? 1 : 0;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(Service().channelRegistrations, 1);
    EXPECT_EQ(Service().cancelAllCalls, 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lather
