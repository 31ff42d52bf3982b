/*
 * Tests the daily reward rules on a calendar built by hand, calling its methods directly instead
 * of tapping a screen; the last test builds the same thing from a small scene written to disk.
 * Prefs and the clock are set first, then MakeCalendar wires the objects and steps once so that
 * the calendar starts. With `checkOnStart` the check for a due reward runs in that step, so
 * anything it reads must be ready by then. Without it, a test can still change settings before
 * calling CheckAndShowDailyReward itself. Results are read from the prefs, the button states and
 * the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceServices.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/economy/daily/DailyRewards.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather::DailyRewardSystem {

namespace {

constexpr engine::UnixMilliseconds kStart = 1798020000000;  // 2026-12-23 10:00:00 UTC
constexpr engine::UnixMilliseconds kMinute = 60 * 1000;
constexpr engine::UnixMilliseconds kHour = 60 * kMinute;

}  // namespace

// A calendar of seven rewards (100 coins first, then alternating gems and coins) with one locked
// button per day, on a device in en_US and UTC whose clock stands at kStart until moved.
class DailyRewardsFixture : public ::testing::Test {
protected:
    // Instance and the current store outlive a single test, so both are replaced before a calendar
    // is built. The clock stands still from here on, which lets tests compare stored times
    // exactly.
    DailyRewardsFixture() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        DailyRewards::Instance = nullptr;
        device().SetCulture("en_US", "UTC");
        device().SetWallClock(std::make_unique<engine::ManualWallClock>(kStart));
    }
    ~DailyRewardsFixture() override {
        DailyRewards::Instance = nullptr;
        engine::SetCurrentStore(nullptr);
    }

    engine::DeviceServices& device() { return engine::DeviceServices::Of(h.runtime()); }
    // Relies on the constructor having installed a manual clock; tests move time only through
    // this.
    engine::ManualWallClock& clock() { return *device().manualWallClock(); }
    std::string Text(engine::UnixMilliseconds moment) { return device().dateTimeText().Format(moment); }
    std::string StoredClaimTime() { return engine::Prefs().GetString("Reward_Claim_Datetime"); }

    // Builds the calendar and runs its start; the check runs there when `checkOnStart`.
    DailyRewards* MakeCalendar(bool checkOnStart, int buttons = 7) {
        engine::GameObject* manager = engine::CreateObject("DailyRewards");
        db = manager->AddComponent<RewardsDatabase>();
        db->rewards = {{RewardType::Coins, 100}, {RewardType::Gems, 2},    {RewardType::Coins, 200},
                       {RewardType::Gems, 3},    {RewardType::Coins, 300}, {RewardType::Gems, 5},
                       {RewardType::Coins, 1000}};
        canvas = engine::CreateObject("DailyRewardCanvas");
        // The panel starts hidden, so finding it active later proves that a check opened it.
        canvas->SetActive(false);
        items.clear();
        // Fewer buttons than the seven rewards is allowed, and gives a calendar whose later
        // rewards have no card.
        for (int i = 0; i < buttons; ++i) {
            engine::GameObject* day =
                engine::CreateObject("Day" + std::to_string(i + 1), &canvas->transform());
            RewardItemButton* item = day->AddComponent<RewardItemButton>();
            item->amount = engine::CreateObject("Amount", &day->transform())->AddComponent<engine::Text>();
            item->button = day->AddComponent<engine::Button>();
            // Starts off, as the claim mark and lock start in their undue state, so that Offered
            // can only become true through the calendar's own work.
            item->button->interactable = false;
            item->Lock = engine::CreateObject("Lock", &day->transform());
            item->claim = engine::CreateObject("Claim", &day->transform());
            item->claim->AddComponent<engine::Image>();
            item->claim->SetActive(false);
            // A separate sprite per card, compared by pointer in Collected. The claim mark's Image
            // starts without one, so a match means the calendar put it there.
            item->ClaimImage = std::make_shared<engine::Sprite>();
            item->ClaimImage->name = "Collected";
            items.push_back(item);
        }
        // Added after the cards and the panel exist, and fully wired before the step below,
        // because its start uses these references.
        rewards = manager->AddComponent<DailyRewards>();
        for (RewardItemButton* item : items) rewards->rewardItemButtons.emplace_back(item);
        rewards->dailyRewardCanvas = canvas;
        rewards->rewardsDB = db;
        rewards->activateOnStart = checkOnStart;
        rewards->coins = engine::CreateObject("Coins", &canvas->transform())->AddComponent<engine::Text>();
        // The one step that runs the start. A field changed after this, such as the delay, affects
        // only later checks.
        h.Step();
        return rewards;
    }

    // A store as a previous run left it: the first check done, `index` next, the last claim at `claimed`.
    void PreviousRun(int index, engine::UnixMilliseconds claimed) {
        engine::Prefs().SetInt("First_Time_Open", 1);
        engine::Prefs().SetInt("Next_Reward_Index", index);
        engine::Prefs().SetString("Reward_Claim_Datetime", Text(claimed));
    }

    // `i` counts from zero, so Offered(0) is the object named Day1.
    bool Offered(int i) const {
        return items[i]->button->interactable && !items[i]->Lock->activeSelf() &&
               items[i]->claim->activeSelf();
    }
    bool Collected(int i) const {
        const engine::Image* mark = items[i]->claim->GetComponent<engine::Image>();
        // Collected cards have the button component disabled, which is separate from the
        // interactable flag that Offered reads. The lock must be gone too: an earlier day is shown
        // as taken, not as closed.
        return !items[i]->button->enabled() && !items[i]->Lock->activeSelf() &&
               mark->sprite == items[i]->ClaimImage;
    }
    // These return references into the calendar, so they are valid only after MakeCalendar has set
    // `rewards`.
    bool& timeScaleFlag() { return rewards->deactivateTimeScale; }
    double& delay() { return rewards->nextRewardDelay; }
    // Clears only the calendar's reference; the database component itself stays on its object.
    void ForgetDatabase() { rewards->rewardsDB = nullptr; }

    testkit::Harness h;
    // The pointers below do not own anything. The objects belong to the harness's runtime, which
    // is declared first and so destroyed last.
    RewardsDatabase* db = nullptr;
    DailyRewards* rewards = nullptr;
    engine::GameObject* canvas = nullptr;
    std::vector<RewardItemButton*> items;
};

namespace {

using DailyRewardsTest = DailyRewardsFixture;

TEST_F(DailyRewardsTest, FirstStartOnACleanStoreOpensTheCalendarAtOnce) {
    MakeCalendar(true);
    // On a clean store the check writes the current time as the claim time and still offers day
    // one, so the very first reward does not wait out the delay.
    EXPECT_EQ(StoredClaimTime(), Text(kStart));
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_TRUE(rewards->isRewardReady());
    EXPECT_TRUE(Offered(0));
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(items[i]->Lock->activeSelf()) << "day " << i + 1 << " keeps its lock";
    EXPECT_EQ(engine::Prefs().GetInt("First_Time_Open", 0), 1);
    EXPECT_TRUE(h.log().Contains("Activate"));
    EXPECT_TRUE(h.log().Contains("Reward is ready to collect!"));
    EXPECT_EQ(items[0]->amount->text, "100");
    EXPECT_EQ(items[6]->amount->text, "1000");
}

TEST_F(DailyRewardsTest, ClaimingPaysTheRewardMovesOnAndClosesTwoSecondsLater) {
    engine::Prefs().SetInt("coins", 40);
    MakeCalendar(true);
    // The offer was made at kStart and the claim comes 90 s later; the stored time below must be
    // that of the claim, as the next wait counts from it.
    clock().AdvanceSeconds(90);
    items[3]->OnClaimItem();  // any button claims the next reward in order
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 140);
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index"), 1);
    EXPECT_EQ(StoredClaimTime(), Text(kStart + 90 * 1000));
    // The reward stops being ready at the claim itself, while the panel stays open for another 2
    // s.
    EXPECT_FALSE(rewards->isRewardReady());
    EXPECT_TRUE(Collected(0));
    EXPECT_EQ(rewards->coins->text, "140");
    EXPECT_TRUE(h.log().Contains("<color=yellow> Coins Claimed : </color> 100"));
    EXPECT_TRUE(h.log().Contains("Reward Collected!"));
    // 1.9 s and then 0.2 s put the 2 s close between the two checks.
    h.StepSeconds(1.9f);
    EXPECT_TRUE(canvas->activeSelf());
    h.StepSeconds(0.2f);
    EXPECT_FALSE(canvas->activeSelf());
}

TEST_F(DailyRewardsTest, GemRewardsGoToTheGemBalance) {
    engine::Prefs().SetInt("Gems", 1);
    PreviousRun(1, kStart - 24 * kHour);
    MakeCalendar(true);
    ASSERT_TRUE(Offered(1));
    EXPECT_TRUE(Collected(0));
    // Index 1 pays 2 gems onto the 1 already held, giving 3, and the coins must stay untouched.
    rewards->OnClaimButtonClick();
    EXPECT_EQ(engine::Prefs().GetInt("Gems"), 3);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 0);
    EXPECT_TRUE(h.log().Contains("<color=green> Gems Claimed : </color> 2"));
}

struct ElapsedCase {
    const char* name;
    // May be negative, which stands for a clock that was set back to before the claim.
    engine::UnixMilliseconds sinceClaim;
    bool opens;
};

// Test names show the case, not its bytes.
void PrintTo(const ElapsedCase& c, std::ostream* os) {
    *os << c.name;
}

class DailyRewardsTiming : public DailyRewardsFixture, public ::testing::WithParamInterface<ElapsedCase> {};

TEST_P(DailyRewardsTiming, OpensOnlyOnceTheDelayHasPassedByTheLocalClock) {
    PreviousRun(2, kStart);
    // Here the claim stays at kStart and the clock moves. It must be set before MakeCalendar, as
    // the check runs in there.
    clock().Set(kStart + GetParam().sinceClaim);
    MakeCalendar(true);
    EXPECT_EQ(rewards->isRewardReady(), GetParam().opens);
    EXPECT_EQ(canvas->activeSelf(), GetParam().opens);
    EXPECT_EQ(h.log().Contains("Reward not ready yet!"), !GetParam().opens);
    if (GetParam().opens) {
        EXPECT_TRUE(Offered(2));
        // With index 2 stored, the two cards before it have to be marked as taken on start, since
        // a new run knows them only from the index.
        EXPECT_TRUE(Collected(0) && Collected(1));
    }
    // Even a clock that reads earlier than the claim is an ordinary wait, not an error.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// Five days is 120 h and still offers index 2, so missed days do not break the sequence. Set back
// by 3 h, the elapsed time is -3 h, which is below 23 h and so refused.
INSTANTIATE_TEST_SUITE_P(Elapsed, DailyRewardsTiming,
                         ::testing::Values(ElapsedCase{"OneMinuteShort", 22 * kHour + 59 * kMinute, false},
                                           ElapsedCase{"ExactlyTheDelay", 23 * kHour, true},
                                           ElapsedCase{"MissedDaysKeepTheSequence", 5 * 24 * kHour, true},
                                           ElapsedCase{"ClockSetBack", -3 * kHour, false}),
                         [](const ::testing::TestParamInfo<ElapsedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DailyRewardsTest, AClockSetBackWaitsUntilItPassesTheMarkAgain) {
    PreviousRun(0, kStart);
    clock().Set(kStart - 10 * kHour);
    MakeCalendar(true);
    EXPECT_FALSE(rewards->isRewardReady());
    // This also shows that a refused check leaves the stored claim time alone. Had the first one
    // rewritten it to 10 h before kStart, 32 h would seem to have passed here and the calendar
    // would open.
    clock().Set(kStart + 22 * kHour);
    rewards->CheckAndShowDailyReward();
    EXPECT_FALSE(rewards->isRewardReady());
    clock().Set(kStart + 23 * kHour);
    rewards->CheckAndShowDailyReward();
    EXPECT_TRUE(rewards->isRewardReady());
}

TEST_F(DailyRewardsTest, TheSeventhClaimStartsTheCalendarOver) {
    PreviousRun(6, kStart - 23 * kHour);
    MakeCalendar(true);
    ASSERT_TRUE(Offered(6));
    rewards->OnClaimButtonClick();
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index", -1), 0);
    // The index in memory has to wrap together with the stored one, or the next check in this run
    // would disagree with the next run.
    EXPECT_EQ(rewards->nextRewardIndex(), 0);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 1000);
    // Closing after the wrap marks nothing: the day just paid stays as it was offered.
    EXPECT_TRUE(items[6]->button->enabled());
    EXPECT_FALSE(Collected(6));
    h.StepSeconds(2.1f);
    EXPECT_FALSE(canvas->activeSelf());
}

TEST_F(DailyRewardsTest, ASecondCheckWhileOfferedDoesNothing) {
    MakeCalendar(false);
    rewards->CheckAndShowDailyReward();
    ASSERT_TRUE(rewards->isRewardReady());
    // 30 h is past the delay, so a second check that went through the whole test again would
    // announce the reward twice. The count of one below shows it stops early while an offer
    // stands.
    clock().Set(kStart + 30 * kHour);
    rewards->CheckAndShowDailyReward();
    EXPECT_EQ(h.log().Count(engine::LogLevel::Debug, "Reward is ready to collect!"), 1);
    EXPECT_FALSE(h.log().Contains("Reward not ready yet!"));
    EXPECT_EQ(rewards->nextRewardIndex(), 0);
}

TEST_F(DailyRewardsTest, AfterAClaimTheNextCheckInTheSameRunWaits) {
    MakeCalendar(true);
    rewards->OnClaimButtonClick();
    h.StepSeconds(2.1f);
    // One hour after the claim. The first start's exemption from the wait must not carry over to a
    // second check in the same run.
    clock().AdvanceSeconds(3600);
    rewards->CheckAndShowDailyReward();
    EXPECT_FALSE(rewards->isRewardReady());
    EXPECT_TRUE(h.log().Contains("Reward not ready yet!"));
}

TEST_F(DailyRewardsTest, AClaimTimeFromAnotherCultureCountsAsDueAndTheClaimRewritesIt) {
    engine::DateTimeText german("de_DE", "UTC");
    ASSERT_TRUE(german.ok()) << german.error();
    engine::Prefs().SetInt("First_Time_Open", 1);
    // The claim is only one hour old, so it would be refused if the text could be read. Being
    // offered below therefore comes from the failed parse, not from elapsed time.
    engine::Prefs().SetString("Reward_Claim_Datetime", german.Format(kStart - kHour));
    MakeCalendar(true);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Reward_Claim_Datetime"), 1);
    ASSERT_TRUE(rewards->isRewardReady());
    rewards->OnClaimButtonClick();
    // The claim replaces the foreign text with one in the device's own culture, which is what lets
    // the later check read it and refuse normally.
    EXPECT_EQ(StoredClaimTime(), Text(kStart));
    EXPECT_TRUE(device().dateTimeText().Parse(StoredClaimTime()).has_value());
    h.StepSeconds(2.1f);
    rewards->CheckAndShowDailyReward();
    EXPECT_TRUE(h.log().Contains("Reward not ready yet!"));
    // Still the one error from the start: the check after the claim parsed the rewritten time
    // without complaint.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 1);
}

TEST_F(DailyRewardsTest, PausedTimeRunsAgainWhenTheCalendarCloses) {
    MakeCalendar(false);
    // Set between the build and the check, since the check is what stops the game's time.
    timeScaleFlag() = true;
    rewards->CheckAndShowDailyReward();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    rewards->OnClaimButtonClick();
    // Time runs again at the claim, before the panel has closed.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    h.StepSeconds(2.1f);
    EXPECT_FALSE(canvas->activeSelf());
    // A check that finds nothing due leaves the game running.
    rewards->CheckAndShowDailyReward();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Turning the calendar off while it holds the game still lets the game go on.
    clock().Set(kStart + 24 * kHour);
    // The claim was made at kStart, so 24 h later a reward is due and the game is stopped once
    // more.
    rewards->CheckAndShowDailyReward();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    rewards->SetEnabled(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(DailyRewardsTest, AConfiguredDelayReplacesTheTwentyThreeHours) {
    PreviousRun(0, kStart);
    MakeCalendar(false);
    // The delay is in hours and may be fractional: 1.5 is 90 minutes, so 89 is refused and 90 is
    // accepted.
    delay() = 1.5;
    clock().Set(kStart + 89 * kMinute);
    rewards->CheckAndShowDailyReward();
    EXPECT_FALSE(rewards->isRewardReady());
    clock().Set(kStart + 90 * kMinute);
    rewards->CheckAndShowDailyReward();
    EXPECT_TRUE(rewards->isRewardReady());
}

TEST_F(DailyRewardsTest, ALaterCopyRemovesItself) {
    MakeCalendar(false);
    engine::GameObject* copy = engine::CreateObject("DailyRewards copy");
    copy->AddComponent<DailyRewards>();
    // The copy has nothing wired to it, yet this step must log no error. The whole object goes,
    // not just the component, so a search by name finds nothing.
    h.Step();
    EXPECT_EQ(DailyRewards::Instance.Get(), rewards);
    EXPECT_EQ(h.runtime().Find("DailyRewards copy"), nullptr);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DailyRewardsTest, EditorMistakesAreReportedAndNothingBreaks) {
    // Fewer buttons than rewards; a stored index beyond the list.
    engine::Prefs().SetInt("Next_Reward_Index", 12);
    // Three cards for seven rewards, so index 3 is the first without a button. The stored 12 lies
    // beyond the list and falls back to 0, which still has a card to offer.
    MakeCalendar(true, 3);
    EXPECT_GE(h.log().Count(engine::LogLevel::Error, "rewardItemButtons has no button 3"), 1);
    EXPECT_TRUE(h.log().Contains("starts over"));
    EXPECT_EQ(rewards->nextRewardIndex(), 0);
    EXPECT_TRUE(Offered(0));

    // The reward is on offer when the database goes missing, so the claim gets as far as needing
    // it; it must report that and pay nothing.
    ForgetDatabase();
    rewards->OnClaimButtonClick();
    EXPECT_TRUE(h.log().Contains("rewardsDB is not set"));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 0);
}

TEST_F(DailyRewardsTest, AButtonWithoutACalendarSaysSo) {
    engine::GameObject* day = engine::CreateObject("Day");
    RewardItemButton* item = day->AddComponent<RewardItemButton>();
    // Nothing is assigned on this button and the fixture has cleared Instance, so the three calls
    // each meet a different missing reference and must log it and return.
    item->OnClaimItem();
    item->SetAmount(5);
    item->ItemAlreadyCollected();
    EXPECT_TRUE(h.log().Contains("there is no DailyRewards"));
    EXPECT_TRUE(h.log().Contains("amount is not set"));
    EXPECT_TRUE(h.log().Contains("claim has no image"));
}

// The calendar as content sets it up: the rewards list with its type names, the buttons and the
// panel by reference, and a claim from a button's own binding.
TEST_F(DailyRewardsTest, ContentSceneBuildsAWorkingCalendar) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "lather_daily_content";
    // Clears what an earlier run may have left behind when a failed ASSERT ended it before the
    // removal at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is closed at the end of this statement, in time for
    // UseContent to read it.
    std::ofstream(dir / "build.json") << R"({"scenes": ["Calendar"]})";
    // Splices the day number into the JSON for one card. For n = 2 the amount field becomes
    // "Canvas/Day2/Amount". A field that wants a component, such as the button, is given the path
    // of the object that carries it.
    auto day = [](int n) {
        return R"({"name": "Day)" + std::to_string(n) +
               R"(", "components": [{"type": "Button", "interactable": false},
            {"type": "RewardItemButton", "amount": "Canvas/Day)" +
               std::to_string(n) + R"(/Amount",
             "button": "Canvas/Day)" +
               std::to_string(n) + R"(", "Lock": "Canvas/Day)" + std::to_string(n) + R"(/Lock",
             "claim": "Canvas/Day)" +
               std::to_string(n) + R"(/Claim"}],
            "children": [{"name": "Amount", "components": [{"type": "Text"}]}, {"name": "Lock"},
                         {"name": "Claim", "active": false, "components": [{"type": "Image"}]}]})";
    };
    // The canvas is inactive in the scene, so the references into it have to resolve to hidden
    // objects.
    std::ofstream(dir / "scenes" / "Calendar.json")
        << R"({"objects": [
        {"name": "Daily", "components": [
            {"type": "RewardsDatabase", "rewards": [{"type": "Coins", "amount": 25}, {"type": "Gems", "amount": 4}]},
            {"type": "DailyRewards", "rewardItemButtons": ["Canvas/Day1", "Canvas/Day2"], "dailyRewardCanvas": "Canvas",
             "rewardsDB": "Daily", "activateOnStart": true, "nextRewardDelay": 20.5, "coins": "Canvas/Coins"}]},
        {"name": "Canvas", "active": false, "children": [)" +
               day(1) + ", " + day(2) + R"(, {"name": "Coins", "components": [{"type": "Text"}]}]}]})";
    ASSERT_TRUE(testkit::UseContent(h, dir));
    ASSERT_TRUE(h.runtime().LoadSceneNow("Calendar"));
    h.Step();
    // Unresolved references and unknown reward type names would be expected to show up here,
    // before the behaviour is looked at.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
    DailyRewards* calendar = DailyRewards::Instance.Get();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isRewardReady());
    engine::GameObject* panel = h.runtime().Find("Canvas");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    // Found by its bare name although it is a child of the canvas.
    engine::GameObject* second = h.runtime().Find("Day2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponent<RewardItemButton>()->amount->text, "4");
    // Claimed from the second card on purpose: the payment is the first reward's 25 coins, not the
    // 4 gems shown on this one, because the stored index decides.
    second->GetComponent<RewardItemButton>()->OnClaimItem();
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 25);
    EXPECT_EQ(h.runtime().Find("Coins")->GetComponent<engine::Text>()->text, "25");
    EXPECT_EQ(engine::Prefs().GetInt("Next_Reward_Index"), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lather::DailyRewardSystem
