/*
 * Runs a reward calendar whose position and last claim time live in the saved store, so both carry
 * over from one run to the next. Start loads and repairs them, CheckRoutine decides whether the
 * calendar opens, and OnClaimButtonClick pays, moves the index on and stores the time before
 * DeActivateReward closes the canvas. The flag _isRewardReady joins these steps: ActivateReward
 * raises it, and a claim made without it pays nothing. _nextRewardIndex picks the entry to pay,
 * the card to unlock and how many earlier cards are drawn as collected. _pausedTime remembers that
 * this object stopped game time and so has to start it again.
 */
#include "game/economy/daily/DailyRewards.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"
#include "engine/store/Store.h"
#include "game/economy/GameData.h"
#include "game/economy/getTopBarInfo.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/StoreKeys.h"

namespace lather::DailyRewardSystem {

namespace {

// How long the cards stay on screen after a claim before the canvas is hidden.
constexpr float kCloseDelaySeconds = 2.0f;
constexpr double kMillisecondsPerHour = 3600.0 * 1000.0;
// 8784 hours, the upper limit that Describe sets for nextRewardDelay.
constexpr double kLongestRewardDelayHours = 24.0 * 366;

// Uses the same dateTimeText service that later parses the stored claim time, so what is written
// here can be read back under the same culture.
std::string NowText() {
    engine::DeviceServices& device = engine::DeviceServices::Current();
    return device.dateTimeText().Format(device.Now());
}

}  // namespace

void DailyRewards::Awake() {
    // A copy that wakes while another holds Instance removes its whole object. The return matters,
    // since the code below would otherwise hand Instance to the copy being destroyed.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void DailyRewards::Start() {
    // A later copy removed itself in Awake and must not touch the store or the shared calendar.
    if (isDestroyed()) return;
    _nextRewardIndex = Read(keys::kNextRewardIndex);
    const RewardsDatabase* db = rewardsDB.Get();
    if (!db) {
        engine::Log::Error("DailyRewards on '{}': rewardsDB is not set", name());
    } else {
        // A list made shorter since the last claim (or a damaged store) would otherwise leave
        // the calendar stuck on an entry it no longer has.
        if (db->RewardsCount() > 0 && (_nextRewardIndex < 0 || _nextRewardIndex >= db->RewardsCount())) {
            // With five rewards, a stored 5 or -1 ends up here, while 4 is kept as the last entry.
            engine::Log::Warning(
                "DailyRewards: stored reward index {} is outside the {} rewards; the calendar starts over",
                _nextRewardIndex, db->RewardsCount());
            _nextRewardIndex = 0;
            Write(keys::kNextRewardIndex, 0);
        }
        // Runs over the rewards, not the buttons, so a calendar with fewer buttons than rewards
        // logs an error for each one that is lacking.
        for (int i = 0; i < db->RewardsCount(); ++i) {
            if (RewardItemButton* item = ItemButton(i))
                item->SetAmount(db->rewards[static_cast<std::size_t>(i)].amount);
        }
    }
    // Gives a store without a claim time a starting point for the elapsed hours. The very first
    // opening doesn't depend on it, because CheckRoutine goes by kFirstTimeOpen there.
    if (Read(keys::kRewardClaimDatetime).empty()) Write(keys::kRewardClaimDatetime, NowText());
    // Has to come before the check, or it would stop the routine that the check starts.
    StopAllCoroutines();
    if (activateOnStart) CheckAndShowDailyReward();
}

// If the object goes away while the calendar holds the game still, time would stay at 0 for
// everything else. The flag keeps this from touching a time scale that this object didn't set.
void DailyRewards::OnDisable() {
    if (_pausedTime) {
        engine::Time::SetTimeScale(1);
        _pausedTime = false;
    }
}

void DailyRewards::CheckAndShowDailyReward() {
    // The condition below reads the flag that this routine sets, so the routine has to finish
    // within this call. It contains no wait; adding one would make the pause test see the old
    // value.
    StartCoroutine(CheckRoutine());
    // Only an open calendar holds the game still: a check that finds nothing due leaves time running.
    if (deactivateTimeScale && _isRewardReady) {
        engine::Time::SetTimeScale(0);
        _pausedTime = true;
    }
}

engine::Routine DailyRewards::CheckRoutine() {
    // A calendar that is already open is left as it is, so repeated checks don't activate the
    // reward again.
    if (_isRewardReady) co_return;
    std::string stored = Read(keys::kRewardClaimDatetime);
    // Without a stored key the last claim counts as just now, which makes the elapsed time about
    // zero hours.
    if (!engine::Prefs().HasKey(RewardClaimDateTimePrefName)) stored = NowText();

    engine::DeviceServices& device = engine::DeviceServices::Current();
    const std::optional<engine::UnixMilliseconds> lastClaim = device.dateTimeText().Parse(stored);
    const bool readable = lastClaim.has_value();
    if (!readable && !_reportedUnreadableClaimTime) {
        // Written under another culture (or damaged): the reward counts as due and the claim
        // rewrites the time in this culture.
        engine::Log::Error(
            "DailyRewards: the last claim time \"{}\" under \"{}\" does not read as a date and time in "
            "culture {}; the reward is treated as due",
            stored, RewardClaimDateTimePrefName, device.dateTimeText().localeName());
        _reportedUnreadableClaimTime = true;
    }
    // An unreadable time yields exactly nextRewardDelay, which passes the >= test below. Otherwise
    // milliseconds become hours: 82,800,000 ms since the last claim is 23.0 hours, just enough for
    // the default delay.
    const double elapsedHours =
        readable ? static_cast<double>(device.Now() - *lastClaim) / kMillisecondsPerHour : nextRewardDelay;

    // The first opening ignores the elapsed hours. The mark set here sends later checks to the
    // comparison with nextRewardDelay.
    if (!Exists(keys::kFirstTimeOpen)) {
        engine::Log::Debug("Activate");
        ActivateReward();
        Mark(keys::kFirstTimeOpen);
    } else if (elapsedHours >= nextRewardDelay) {
        ActivateReward();
    } else {
        engine::Log::Debug("Reward not ready yet!");
    }
}

// Pays the entry at _nextRewardIndex whichever card was pressed. The early returns come before any
// write, so a refused claim leaves the balance, the index and the claim time as they were.
void DailyRewards::OnClaimButtonClick() {
    const RewardsDatabase* db = rewardsDB.Get();
    if (!db) {
        engine::Log::Error("DailyRewards on '{}': rewardsDB is not set; nothing claimed", name());
        return;
    }
    // Only what is on offer is paid: a second tap while the calendar closes (the seventh day's card
    // is not marked collected after the week starts over) must not claim the next day too.
    if (!_isRewardReady) {
        engine::Log::Debug("DailyRewards: no reward is on offer; nothing claimed");
        return;
    }
    const Reward* reward = db->GetReward(_nextRewardIndex);
    if (!reward) return;
    switch (reward->type) {
        case RewardType::Coins:
            engine::Log::Debug("<color=yellow> {} Claimed : </color> {}", RewardTypeName(reward->type),
                               reward->amount);
            GameData::SetCoins(SaturatingAdd(GameData::Coins(), reward->amount));
            // Cleared at once, so another tap is turned away by the check above.
            _isRewardReady = false;
            break;
        case RewardType::Gems:
            engine::Log::Debug("<color=green> {} Claimed : </color> {}", RewardTypeName(reward->type),
                               reward->amount);
            GameData::SetGems(SaturatingAdd(GameData::Gems(), reward->amount));
            _isRewardReady = false;
            break;
        default:
            engine::Log::Debug("<color=red> No such item found! : </color>");
            break;
    }
    // With seven rewards, claiming index 2 stores 3, while claiming index 6 gives 7, which is past
    // the end, so 0 is stored and the calendar begins again.
    _nextRewardIndex = _nextRewardIndex + 1;
    if (_nextRewardIndex < db->RewardsCount()) {
        Write(keys::kNextRewardIndex, _nextRewardIndex);
    } else {
        _nextRewardIndex = 0;
        Write(keys::kNextRewardIndex, 0);
    }
    // Must be stored before DeActivateReward, whose ShowNextRewardTime reads it back to work out
    // the next date.
    Write(keys::kRewardClaimDatetime, NowText());
    StartCoroutine(DeActivateReward());
}

void DailyRewards::ActivateReward() {
    engine::Log::Debug("Reward is ready to collect!");
    if (engine::GameObject* canvas = dailyRewardCanvas.Get()) {
        canvas->SetActive(true);
    } else {
        engine::Log::Error("DailyRewards on '{}': dailyRewardCanvas is not set", name());
    }
    // Set before ShowNextRewardTime, which chooses between the invitation to collect and a date by
    // this flag.
    _isRewardReady = true;
    if (RewardItemButton* next = ItemButton(_nextRewardIndex)) next->ActivateItemButton();
    // The cards keep no record of past claims, so their collected look is rebuilt from the index
    // each time the calendar opens.
    MarkCollectedBelowNext();
    ShowCoins();
    ShowNextRewardTime();
}

engine::Routine DailyRewards::DeActivateReward() {
    _isRewardReady = false;
    // The index has already moved on, so this includes the day just claimed: after index 2 is paid
    // it is 3, and cards 0, 1 and 2 are marked. After the last day it is 0 and the loop marks
    // nothing.
    MarkCollectedBelowNext();
    engine::Log::Debug("Reward Collected!");
    ShowCoins();
    ShowNextRewardTime();
    // The game runs again once the calendar closes; the wait is game time, so it must run first.
    if (_pausedTime) {
        engine::Time::SetTimeScale(1);
        _pausedTime = false;
    }
    co_await engine::WaitSeconds{kCloseDelaySeconds};
    // The reference is resolved after the wait, so no plain pointer to the canvas is held across
    // those two seconds.
    if (engine::GameObject* canvas = dailyRewardCanvas.Get()) canvas->SetActive(false);
}

// Tells an empty slot from an index beyond the list in the log, and returns null for both. Callers
// have to test the result.
RewardItemButton* DailyRewards::ItemButton(int index) const {
    if (index >= 0 && index < static_cast<int>(rewardItemButtons.size())) {
        if (RewardItemButton* item = rewardItemButtons[static_cast<std::size_t>(index)].Get()) return item;
        engine::Log::Error("DailyRewards on '{}': rewardItemButtons[{}] is empty", name(), index);
        return nullptr;
    }
    engine::Log::Error("DailyRewards on '{}': rewardItemButtons has no button {} (it holds {})", name(),
                       index, rewardItemButtons.size());
    return nullptr;
}

void DailyRewards::MarkCollectedBelowNext() const {
    for (int i = 0; i < _nextRewardIndex; ++i) {
        if (RewardItemButton* item = ItemButton(i)) item->ItemAlreadyCollected();
    }
}

void DailyRewards::ShowCoins() const {
    // The balance comes from the stored kCoins value, so a payment has to reach the store before
    // this is called.
    const std::string balance = std::to_string(Read(keys::kCoins));
    if (engine::Text* label = coins.Get()) label->text = balance;
    // The scene's own coin display (the main menu's bar) shows the new balance too.
    if (getTopBarInfo* bar = getTopBarInfo::Instance.Get()) bar->ShowCoins(Read(keys::kCoins));
}

// Shows an invitation while a reward is on offer, otherwise the last claim plus the delay. An
// unreadable claim time leaves the label empty instead of showing a wrong date.
void DailyRewards::ShowNextRewardTime() const {
    engine::Text* label = nextRewardTime.Get();
    if (!label) return;
    if (_isRewardReady) {
        label->text = "Collect today's reward!";
        return;
    }
    engine::DeviceServices& device = engine::DeviceServices::Current();
    const std::optional<engine::UnixMilliseconds> lastClaim =
        device.dateTimeText().Parse(Read(keys::kRewardClaimDatetime));
    if (!lastClaim) {
        label->text.clear();
        return;
    }
    // The product is formed as a double and then cut to whole milliseconds. The longest delay
    // gives 31,622,400,000 ms, more than a 32-bit integer holds, so the wide type is needed. With
    // the default 23 hours, a claim at 20:00 shows 19:00 on the next day.
    const auto next =
        *lastClaim + static_cast<engine::UnixMilliseconds>(nextRewardDelay * kMillisecondsPerHour);
    label->text = "Next reward: " + device.dateTimeText().Format(next);
}

// A static member, so it can register private fields such as rewardsDB and nextRewardDelay.
void DailyRewards::Describe(engine::TypeInfo<DailyRewards>& type) {
    type.field("rewardItemButtons", &DailyRewards::rewardItemButtons)
        .field("dailyRewardCanvas", &DailyRewards::dailyRewardCanvas)
        .field("rewardsDB", &DailyRewards::rewardsDB)
        // Beyond a year the next claim's time no longer fits the clock's milliseconds safely, and a
        // negative wait pays at every check.
        .field("nextRewardDelay", &DailyRewards::nextRewardDelay,
               engine::Between<double>(0.0, kLongestRewardDelayHours, "a number of hours from 0 to 8784"))
        .field("deactivateTimeScale", &DailyRewards::deactivateTimeScale)
        .field("activateOnStart", &DailyRewards::activateOnStart)
        .field("coins", &DailyRewards::coins)
        .field("nextRewardTime", &DailyRewards::nextRewardTime)
        .method("CheckAndShowDailyReward", &DailyRewards::CheckAndShowDailyReward)
        .method("OnClaimButtonClick", &DailyRewards::OnClaimButtonClick);
}

}  // namespace lather::DailyRewardSystem
