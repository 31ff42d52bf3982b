/*
 * Drives the static calls of MobileNotifications against the fixture's recording service and its
 * fixed clock, so fire times can be compared exactly. The tests initialize, send and then read the
 * pending entry that the service holds. FireDue stands in for time passing: it is handed a moment,
 * returns what was shown and drops one-shot entries. The last test hands a shown notification back
 * through SetOpenedFrom, to read its intent data as the game would after a tap.
 */
#include <chrono>

#include "NotificationsFixture.h"
#include "game/notifications/MobileNotifications.h"

namespace lather {
namespace {

using std::chrono::milliseconds;

TEST_F(NotificationsTest, InitializeRegistersOnceAndCancelsOnlyWhenAsked) {
    MobileNotifications::Initialize(false);
    EXPECT_EQ(Service().channelRegistrations, 1);
    EXPECT_EQ(Service().cancelAllCalls, 0);
    EXPECT_TRUE(NotificationManager::Instance().initialized());

    // This entry is the witness for the next two calls: it must outlive Initialize(false) and be
    // gone after Initialize(), whose default argument asks for the cancel.
    MobileNotifications::SendNotification("Kept", "", milliseconds(kMinute), std::nullopt, std::nullopt,
                                          std::nullopt);
    MobileNotifications::Initialize(false);
    EXPECT_EQ(Service().pending().size(), 1u);

    // Already registered: the channel is left alone, the cancel still happens.
    MobileNotifications::Initialize();
    EXPECT_EQ(Service().channelRegistrations, 1);
    EXPECT_EQ(Service().cancelAllCalls, 1);
    EXPECT_TRUE(Service().pending().empty());
}

TEST_F(NotificationsTest, SendWithHoursMinutesSecondsFiresOnceAfterThatDelay) {
    MobileNotifications::Initialize();
    MobileNotifications::SendNotification("Title", "Text", 1, 2, 3, std::nullopt, std::nullopt, "data");
    ASSERT_EQ(Service().pending().size(), 1u);
    const engine::LocalNotification& sent = Service().pending()[0].notification;
    // 1 h 2 min 3 s is 3,600,000 + 120,000 + 3,000 = 3,723,000 ms, counted from the clock standing
    // at kStart.
    const std::int64_t delay = kHour + 2 * kMinute + 3000;
    EXPECT_EQ(sent.fireTime, kStart + delay);
    EXPECT_EQ(sent.repeatInterval, 0);
    EXPECT_EQ(sent.intentData, "data");

    // The checks on sent come before this call, because firing a notification with interval 0
    // removes it from the pending list.
    EXPECT_EQ(Service().FireDue(kStart + delay).size(), 1u);
    EXPECT_TRUE(Service().pending().empty());
}

struct IconCase {
    const char* name;
    std::optional<std::string> smallIcon;
    std::optional<std::string> largeIcon;
    // An icon that was not applied shows up as an empty string in the sent notification, not as a
    // missing value, so the expectations are plain strings.
    std::string expectedSmall;
    std::string expectedLarge;
};

// Test names show the case, not its bytes.
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class IconNamesTest : public NotificationsTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconNamesTest, IconsApplyOnlyWithASmallIcon) {
    const IconCase& c = GetParam();
    MobileNotifications::Initialize();
    MobileNotifications::SendRepeatNotification("t", "x", milliseconds(kMinute), std::nullopt, c.smallIcon,
                                                c.largeIcon, std::nullopt);
    ASSERT_EQ(Service().pending().size(), 1u);
    const engine::LocalNotification& sent = Service().pending()[0].notification;
    EXPECT_EQ(sent.smallIcon, c.expectedSmall);
    EXPECT_EQ(sent.largeIcon, c.expectedLarge);
    // With neither intent data nor a repeat interval given, the notification holds "" and 0, so
    // even the repeat call makes a one-shot.
    EXPECT_EQ(sent.intentData, "");
    EXPECT_EQ(sent.repeatInterval, 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconNamesTest,
                         ::testing::Values(IconCase{"Both", "icon_1", "icon_0", "icon_1", "icon_0"},
                                           IconCase{"SmallOnly", "icon_1", std::nullopt, "icon_1", ""},
                                           IconCase{"LargeOnly", std::nullopt, "icon_0", "", ""},
                                           IconCase{"Neither", std::nullopt, std::nullopt, "", ""}),
                         [](const ::testing::TestParamInfo<IconCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NotificationsTest, AppOpenedFromNotificationGivesItsIntentData) {
    // Nothing has been opened yet, and the query must answer even before Initialize.
    EXPECT_EQ(MobileNotifications::AppWasOpenFromNotification(), std::nullopt);

    MobileNotifications::Initialize();
    MobileNotifications::SendRepeatNotification("t", "x", milliseconds(kMinute), milliseconds(kMinute),
                                                std::nullopt, "icon_0", "Opened from Notification");
    std::vector<engine::ShownNotification> shown = Service().FireDue(kStart + kMinute);
    ASSERT_EQ(shown.size(), 1u);
    Service().SetOpenedFrom(shown[0]);
    EXPECT_EQ(MobileNotifications::AppWasOpenFromNotification(), "Opened from Notification");
}

}  // namespace
}  // namespace lather
