/*
 * Runs the daily reward calendar inside the main menu scene loaded from content, and judges it by
 * what a player would see and by what lands in the store. A test first sets the saved prefs and
 * the clock, then calls EnterMenu, because the check for a due reward runs while the menu loads
 * and reads both. After that it taps day cards and compares card state, texts, balances and log
 * lines. The current store and DailyRewards::Instance are global to the process, so the fixture
 * resets them before and after a test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceServices.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/economy/daily/DailyRewards.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather::DailyRewardSystem {
namespace {

constexpr engine::UnixMilliseconds kStart = 1798020000000;  // 2026-12-23 10:00:00 UTC
constexpr engine::UnixMilliseconds kMinute = 60 * 1000;
constexpr engine::UnixMilliseconds kHour = 60 * kMinute;
// Amounts in card order, so day n is kWeek[n - 1]. The table does not carry the currency: index 5,
// for example, is the 10 gems of day six.
constexpr int kWeek[] = {50, 100, 5, 200, 300, 10, 1000};

// The shipped main menu with its calendar, on a device in en_US and UTC whose clock stands at
// kStart until a test moves it.
class DailyRewardsMenuTest : public ::testing::Test {
protected:
    // The store has to be in place before anything reads prefs, and Instance is cleared so that a
    // calendar from an earlier test cannot pass for this one's. The harness is a member, so it is
    // already built when this body uses it.
    DailyRewardsMenuTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        DailyRewards::Instance = nullptr;
        h.SetScreen(720, 1280);
        installed = testkit::UseContent(h);
        device().SetCulture("en_US", "UTC");
        device().SetWallClock(std::make_unique<engine::ManualWallClock>(kStart));
    }
    // This body runs before the harness member is destroyed, so the runtime is torn down with no
    // current store and no calendar registered.
    ~DailyRewardsMenuTest() override {
        DailyRewards::Instance = nullptr;
        engine::SetCurrentStore(nullptr);
    }

    engine::DeviceServices& device() { return engine::DeviceServices::Of(h.runtime()); }
    // Formats with the device's own formatter, so expected and seeded times match the stored text
    // character for character.
    std::string Text(engine::UnixMilliseconds moment) { return device().dateTimeText().Format(moment); }

    // A store as an earlier run left it: the first check done, `index` next, the last claim at `claimed`.
    void EarlierRun(int index, engine::UnixMilliseconds claimed) {
        engine::Prefs().SetInt("First_Time_Open", 1);
        // The index counts from zero: 3 means days one to three are claimed and day four is next.
        engine::Prefs().SetInt("Next_Reward_Index", index);
        engine::Prefs().SetString("Reward_Claim_Datetime", Text(claimed));
    }

    // Loads the menu and waits out its 3 s loading bar.
    void EnterMenu() {
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on to
        // its next line.
        ASSERT_TRUE(installed);
        ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
        // The extra 0.1 s leaves frames after the bar fills for the check to open the calendar.
        h.StepSeconds(3.1f);
    }

    // An object by its path from the scene's top level, active or not.

    engine::GameObject* Find(const std::string& path) { return test::FindPath(h.runtime(), path); }
    engine::GameObject* Calendar() { return Find("DailyRewards/Calendar"); }
    bool CalendarOpen() { return Calendar() && Calendar()->activeInHierarchy(); }
    engine::GameObject* Day(int n) { return Find("DailyRewards/Calendar/Card/Day" + std::to_string(n)); }
    // `path` must lead to an object that has a Text, as the result is used without a null check.
    std::string Shown(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text; }

    // A due card has to pass on four points at once: the button is interactable and enabled, the
    // lock is gone and the claim mark shows. The mark alone would not do, since a collected card
    // shows it too.
    bool Due(int n) {
        engine::GameObject* day = Day(n);
        return day->GetComponent<engine::Button>()->IsInteractable() &&
               day->GetComponent<engine::Button>()->enabled() &&
               !day->transform().Find("Lock")->gameObject().activeSelf() &&
               day->transform().Find("Claim")->gameObject().activeSelf();
    }
    bool Locked(int n) { return Day(n)->transform().Find("Lock")->gameObject().activeSelf(); }
    bool Collected(int n) {
        engine::GameObject* day = Day(n);
        engine::GameObject& mark = day->transform().Find("Claim")->gameObject();
        const engine::Image* image = mark.GetComponent<engine::Image>();
        // The sprite must be set before it is compared, or a mark with no sprite would match a
        // card whose ClaimImage is also empty.
        return !day->GetComponent<engine::Button>()->enabled() && mark.activeSelf() && image->sprite &&
               image->sprite == day->GetComponent<RewardItemButton>()->ClaimImage;
    }

    void Tap(engine::GameObject* object) { test::TapMiddle(h, *object); }

    testkit::Harness h;
    bool installed = false;
};

// The steps of 2.9 s and 0.2 s straddle the 3 s bar, so the test catches a calendar that opens
// early as well as one that opens late.
TEST_F(DailyRewardsMenuTest, FirstStartShowsTheCalendarWithDayOneDueOnceTheBarIsFull) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    h.StepSeconds(2.9f);
    EXPECT_FALSE(CalendarOpen()) << "the calendar waits for the loading bar";
    h.StepSeconds(0.2f);
    ASSERT_TRUE(CalendarOpen());
    EXPECT_TRUE(Due(1));
    for (int n = 2; n <= 7; ++n) EXPECT_TRUE(Locked(n)) << "day " << n;
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(Shown("DailyRewards/Calendar/Card/Day" + std::to_string(n) + "/Amount"),
                  std::to_string(kWeek[n - 1]));
    // The first check records the current time as the claim time although nothing has been claimed
    // yet.
    EXPECT_EQ(engine::Prefs().GetString("Reward_Claim_Datetime"), Text(kStart));
    EXPECT_EQ(engine::Prefs().GetInt("First_Time_Open", 0), 1);
    EXPECT_EQ(Shown("DailyRewards/Calendar/Card/Balance/Coins"), "0");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0);
}

TEST_F(DailyRewardsMenuTest, TappingTheDueDayPaysItAndClosesTwoSecondsLaterShowingWhenTheNextComes) {
    engine::Prefs().SetInt("coins", 40);
    EnterMenu();
    ASSERT_TRUE(CalendarOpen());
    // Moving the clock between the offer and the tap shows which of the two starts the wait. The
    // next reward is expected 23 h after the tap, at 09:00:30 the next day, not at 09:00:00.
    device().manualWallClock()->AdvanceSeconds(30);
    Tap(Day(1));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 90);
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index"), 1);
    EXPECT_EQ(Shown("DailyRewards/Calendar/Card/Balance/Coins"), "90");
    EXPECT_TRUE(Collected(1));
    EXPECT_TRUE(Locked(2));
    EXPECT_EQ(Shown("DailyRewards/Calendar/Card/NextReward"),
              "Next reward: " + Text(kStart + 30 * 1000 + 23 * kHour));
    // A second tap while it closes pays nothing more.
    Tap(Day(1));
    // Day two is still locked, so this tap must not bring its 100 coins forward; the balance stays
    // at 40 + 50 = 90.
    Tap(Day(2));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 90);
    h.StepSeconds(1.8f);
    EXPECT_TRUE(CalendarOpen());
    h.StepSeconds(0.2f);
    EXPECT_FALSE(CalendarOpen());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

struct MarkCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* name;
    engine::UnixMilliseconds sinceClaim;
    bool opens;
};

// Test names show the case, not its bytes.
void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class DailyRewardsMenuMark : public DailyRewardsMenuTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(DailyRewardsMenuMark, TheMenuOpensTheCalendarFromTwentyThreeHoursOn) {
    // The clock stays at kStart and the claim is moved into the past instead.
    EarlierRun(3, kStart - GetParam().sinceClaim);
    EnterMenu();
    EXPECT_EQ(CalendarOpen(), GetParam().opens);
    // The log line proves that the check ran and refused; a calendar that is closed because
    // nothing checked would leave no such line.
    EXPECT_EQ(h.log().Contains("Reward not ready yet!"), !GetParam().opens);
    if (GetParam().opens) {
        EXPECT_TRUE(Due(4));
        for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Collected(n)) << "day " << n;
        EXPECT_TRUE(Locked(5));
    }
}

// The refusal ends exactly at 23 h, not after it. Three days late still offers day four, so missed
// days neither skip a reward nor restart the week.
INSTANTIATE_TEST_SUITE_P(Elapsed, DailyRewardsMenuMark,
                         ::testing::Values(MarkCase{"OneMinuteShort", 22 * kHour + 59 * kMinute, false},
                                           MarkCase{"AtTheMark", 23 * kHour, true},
                                           MarkCase{"ThreeDaysLate", 72 * kHour, true}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DailyRewardsMenuTest, NothingDueLeavesTheMenuPlayableAndTheGameRunning) {
    EarlierRun(2, kStart - kHour);
    EnterMenu();
    EXPECT_FALSE(CalendarOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    engine::GameObject* menu = Find("Canvas/SafeArea/MenuButtons");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->activeInHierarchy());
    const float before = engine::Time::time();
    h.StepSeconds(5.0f);
    // Game time has to advance by about the 5 s stepped, which it would not do if the refused
    // check had left the game paused. The 0.1 s of slack allows for rounding.
    EXPECT_GT(engine::Time::time(), before + 4.9f);
    EXPECT_FALSE(CalendarOpen());
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DailyRewardsMenuTest, TheSeventhClaimStartsTheWeekOver) {
    EarlierRun(6, kStart - 23 * kHour);
    EnterMenu();
    ASSERT_TRUE(Due(7));
    Tap(Day(7));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 1000);
    // Index 6 moves on to 0. The default of -1 keeps a missing key from looking like that stored
    // 0.
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index", -1), 0);
    h.StepSeconds(2.1f);
    EXPECT_FALSE(CalendarOpen());
}

// Two quick taps on the card on offer, on each day of the week: the calendar is still open for its
// 2 s close, and after the seventh day no card is marked collected to stop the second tap.
class DailyRewardsMenuDoubleTap : public DailyRewardsMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(DailyRewardsMenuDoubleTap, TheDayOnOfferPaysOnceHoweverFastItIsTapped) {
    const int index = GetParam();
    EarlierRun(index, kStart - 23 * kHour);
    EnterMenu();
    ASSERT_TRUE(Due(index + 1));
    Tap(Day(index + 1));
    Tap(Day(index + 1));
    // Adding both balances covers coin days and gem days with one check, as both start at zero. A
    // second payment on index 3 would give 400 instead of 200.
    EXPECT_EQ(engine::Prefs().GetInt("coins") + engine::Prefs().GetInt("Gems"), kWeek[index]);
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index", -1), (index + 1) % 7);
    h.StepSeconds(2.1f);
    EXPECT_FALSE(CalendarOpen());
    // Read again after the close, so a payment made late by the second tap would still show.
    EXPECT_EQ(engine::Prefs().GetInt("coins") + engine::Prefs().GetInt("Gems"), kWeek[index]);
}

// Range leaves out its end, so the indices are 0 to 6 and the names Day1 to Day7.
INSTANTIATE_TEST_SUITE_P(Week, DailyRewardsMenuDoubleTap, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Day" + std::to_string(info.param + 1);
                         });

// The calendar survives scene loads; the menu's own check object asks it again at every visit.
TEST_F(DailyRewardsMenuTest, ComingBackToTheMenuADayLaterOffersTheNextDayOnTheSameCalendar) {
    EnterMenu();
    Tap(Day(1));
    h.StepSeconds(2.1f);
    DailyRewards* calendar = DailyRewards::Instance.Get();
    ASSERT_NE(calendar, nullptr);

    // The wall clock has not moved since the claim, so this visit must be refused.
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    h.StepSeconds(3.1f);
    EXPECT_FALSE(CalendarOpen());
    EXPECT_TRUE(h.log().Contains("Reward not ready yet!"));

    device().manualWallClock()->AdvanceSeconds(23 * 3600);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    h.StepSeconds(3.1f);
    // The same pointer and a count of one show that the reloaded menu has neither replaced the
    // calendar nor left a second one beside it.
    EXPECT_EQ(DailyRewards::Instance.Get(), calendar);
    EXPECT_EQ(engine::FindObjectsOfType<DailyRewards>().size(), 1u);
    ASSERT_TRUE(CalendarOpen());
    EXPECT_TRUE(Due(2));
    EXPECT_TRUE(Collected(1));
    Tap(Day(2));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 150);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DailyRewardsMenuTest, ABalanceNearTheLimitStaysAtTheLimit) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Both rewards would overflow an int if simply added: 1000 coins onto a balance 10 short of
    // the limit, and 10 gems onto one that is 1 short.
    engine::Prefs().SetInt("coins", kMax - 10);
    engine::Prefs().SetInt("Gems", kMax - 1);
    EarlierRun(5, kStart - 23 * kHour);  // day 6: 10 gems
    EnterMenu();
    Tap(Day(6));
    EXPECT_EQ(engine::Prefs().GetInt("Gems"), kMax);
    h.StepSeconds(2.1f);
    // The day six claim was made at kStart, so exactly 23 h more makes day seven due on the next
    // visit.
    device().manualWallClock()->AdvanceSeconds(23 * 3600);
    EnterMenu();
    Tap(Day(7));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), kMax);
    EXPECT_EQ(Shown("DailyRewards/Calendar/Card/Balance/Coins"), std::to_string(kMax));
}

TEST_F(DailyRewardsMenuTest, TheAutoplayBotTakesTheRewardThatCoversTheMenu) {
    engine::GameObject* bot = engine::CreateObject("AutoplayBot");
    bot->AddComponent<AutoplayBot>();
    // EnterMenu loads a scene, and the bot has to survive that load to press anything.
    engine::DontDestroyOnLoad(bot);
    EnterMenu();
    ASSERT_TRUE(h.StepUntil([] { return engine::Prefs().GetInt("coins") == 50; }, 30));
    h.StepSeconds(2.1f);
    EXPECT_FALSE(CalendarOpen());
    // One press in all means the bot took the card and did not go on pressing while the calendar
    // was closing.
    EXPECT_EQ(bot->GetComponent<AutoplayBot>()->presses(), 1);
}

}  // namespace
}  // namespace lather::DailyRewardSystem
