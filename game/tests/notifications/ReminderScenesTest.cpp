#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <utility>

#include "NotificationsFixture.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/notifications/MobileNotifications.h"
#include "testkit/Content.h"
#include "testkit/SessionBus.h"

namespace lather {
namespace {

using TextPair = std::pair<std::string, std::string>;

// The reminder texts as the shipped template gives them.
std::set<TextPair> ShippedTexts() {
    // A missing or malformed template makes the parse throw, which fails the calling test instead
    // of yielding an empty set.
    std::ifstream in(testkit::ShippedContentDir() / "templates" / "managers" / "Reminder.json");
    const nlohmann::json reminder = nlohmann::json::parse(in);
    std::set<TextPair> texts;
    for (const auto& entry : reminder["components"][0]["gameInfo"]) {
        // Title and text are stored as a pair, so a title shown with another entry's text is not
        // found. Equal entries collapse into one.
        texts.insert({entry["gameTitle"].get<std::string>(), entry["gameInformation"].get<std::string>()});
    }
    return texts;
}

// The shipped scenes that carry the reminder, on a device whose clock stands at kStart.
class ReminderScenesTest : public NotificationsTest {
protected:
    // The base constructor has already put the manual clock in place. A constructor cannot use
    // ASSERT macros, so the result of installing the content is kept in a field and checked on
    // entering a scene.
    ReminderScenesTest() {
        engine::SetCurrentStore(engine::Store::InMemory());
        h.SetScreen(720, 1280);
        installed = testkit::UseContent(h);
    }
    ~ReminderScenesTest() override { engine::SetCurrentStore(nullptr); }

    void Enter(const char* scene) {
        ASSERT_TRUE(installed);
        ASSERT_TRUE(h.runtime().LoadSceneNow(scene)) << scene;
        h.Step(2);
    }

    bool installed = false;
};

TEST_F(ReminderScenesTest, EachStartOfTheMenuOrTheCuttingSceneReplacesTheOneDailyReminder) {
    const std::set<TextPair> texts = ShippedTexts();
    ASSERT_EQ(texts.size(), 4u);
    int starts = 0;
    // The list covers the same scene twice in a row as well as changes in both directions.
    for (const char* scene : {"MainMenu", "MainMenu", "SoapCutting", "SoapCutting", "MainMenu"}) {
        // Ten minutes between starts give each one its own due time: the first expects kStart +
        // 600 s + 24 h, the fifth kStart + 3000 s + 24 h. A reminder left from an earlier start
        // would show the wrong time.
        Clock().AdvanceSeconds(600);
        Enter(scene);
        ++starts;
        EXPECT_EQ(Service().cancelAllCalls, starts) << scene;
        ASSERT_EQ(Service().pending().size(), 1u)
            << "replaced, not doubled, at start " << starts << " (" << scene << ")";
        const engine::ScheduledNotification& reminder = Service().pending()[0];
        EXPECT_EQ(reminder.channelId, "channel_id");
        EXPECT_EQ(reminder.nextFireTime, Device().Now() + 24 * kHour) << "a day after the latest start";
        EXPECT_EQ(reminder.notification.repeatInterval, 24 * kHour);
        // Which of the four texts is chosen is left open; it just has to be a shipped pair.
        EXPECT_EQ(texts.count({reminder.notification.title, reminder.notification.text}), 1u)
            << reminder.notification.title;
        EXPECT_EQ(reminder.notification.smallIcon, "");
        EXPECT_EQ(reminder.notification.largeIcon, "");
        EXPECT_EQ(reminder.notification.intentData, "Opened from Notification");
    }
    EXPECT_EQ(Service().channelRegistrations, 1) << "the channel is registered once a run";
    EXPECT_EQ(engine::FindObjectsOfType<NotificationManager>().size(), 1u);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// The desktop build: a recording notification service on a private session bus stands in for the
// desktop's own.
TEST_F(ReminderScenesTest, TheReminderReachesTheDesktopADayLaterWithItsTextsAndTheGamesIcon) {
    testkit::SessionBus bus;
    ASSERT_TRUE(bus.ok()) << bus.error();
    testkit::RecordingDesktopService desktop(bus.address());
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    std::string why;
    std::unique_ptr<engine::DesktopNotifier> notifier = engine::MakeFreedesktopNotifier(bus.address(), why);
    ASSERT_NE(notifier, nullptr) << why;
    Device().SetNotifications(engine::MakeDesktopNotifications(std::move(notifier)));

    Enter("MainMenu");
    Clock().AdvanceSeconds(24 * 3600 - 1);
    h.Step();
    EXPECT_FALSE(desktop.WaitForShown(1, std::chrono::milliseconds(50)));
    Clock().AdvanceSeconds(1);
    h.Step();
    ASSERT_TRUE(desktop.WaitForShown(1, std::chrono::seconds(5)));
    const testkit::RecordingDesktopService::Shown& shown = desktop.shown[0];
    EXPECT_EQ(ShippedTexts().count({shown.summary, shown.body}), 1u) << shown.summary << " / " << shown.body;
    EXPECT_EQ(shown.appIcon, "lather") << "no icon of its own: the game's";
    EXPECT_EQ(std::count(shown.hints.begin(), shown.hints.end(), "image-path"), 0);
    EXPECT_EQ(std::count(shown.hints.begin(), shown.hints.end(), "desktop-entry"), 1);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Info, "Notification on channel"), 0);

    // The player clicks it: that is the notification the game was opened from.
    EXPECT_FALSE(MobileNotifications::AppWasOpenFromNotification().has_value());
    for (int frame = 0; frame < 200 && !MobileNotifications::AppWasOpenFromNotification(); ++frame) {
        // A click counts once the desktop's id for it has come back, so it is repeated.
        if (frame % 20 == 10) desktop.Click(shown.id);
        desktop.Serve();
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(MobileNotifications::AppWasOpenFromNotification(),
              std::optional<std::string>("Opened from Notification"));
}

// Stands in for the user's service manager: what was handed over, and how often it was all taken back.
class RecordingKeeper : public engine::NotificationKeeper {
public:
    explicit RecordingKeeper(RecordingKeeper** self) { *self = this; }
    void CancelAll() override {
        ++cancelled;
        kept.clear();
    }
    bool Keep(const engine::ScheduledNotification& pending) override {
        kept.push_back(pending);
        return true;
    }
    int cancelled = 0;
    std::vector<engine::ScheduledNotification> kept;
};

// The game closes an hour after the menu started: the reminder goes to the service manager, due a
// day after that start; the next run's menu takes it back before scheduling its own.
TEST_F(ReminderScenesTest, AtCloseTheReminderIsHandedOverAndTheNextStartTakesItBack) {
    RecordingKeeper* keeper = nullptr;
    Device().SetNotifications(
        engine::MakeDesktopNotifications(nullptr, std::make_unique<RecordingKeeper>(&keeper)));
    Enter("MainMenu");
    const engine::UnixMilliseconds started = Device().Now();
    EXPECT_EQ(keeper->cancelled, 1) << "the start took back what an earlier run left";
    Clock().AdvanceSeconds(3600);
    h.Step();
    EXPECT_TRUE(keeper->kept.empty()) << "nothing is handed over while the game runs";

    Device().notifications().HandOver();
    ASSERT_EQ(keeper->kept.size(), 1u);
    const engine::ScheduledNotification& kept = keeper->kept[0];
    EXPECT_EQ(kept.nextFireTime, started + 24 * kHour);
    EXPECT_EQ(kept.notification.repeatInterval, 24 * kHour);
    EXPECT_EQ(ShippedTexts().count({kept.notification.title, kept.notification.text}), 1u);

    Enter("MainMenu");
    EXPECT_EQ(keeper->cancelled, 2);
    EXPECT_TRUE(keeper->kept.empty());
}

}  // namespace
}  // namespace lather
