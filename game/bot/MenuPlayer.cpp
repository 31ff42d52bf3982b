#include "game/bot/MenuPlayer.h"

#include "engine/ui/Button.h"
#include "game/bot/AutoplayBot.h"
#include "game/economy/daily/DailyRewards.h"
#include "game/flow/UIManager.h"

namespace lather {

namespace {

// Frames the bot leaves the menu's Play alone after pressing it: the press loads the cutting scene
// 1000 ms later, and a press that never reached the button is tried again after this.
constexpr int kPlayPressFrames = 90;

}  // namespace

bool MenuPlayer::CollectDailyReward(const AutoplayBot& bot, BotFinger& finger) {
    DailyRewardSystem::DailyRewards* calendar = DailyRewardSystem::DailyRewards::Instance.Get();
    if (!calendar || !calendar->isRewardReady()) return false;
    DailyRewardSystem::RewardItemButton* due = calendar->DueItemButton();
    if (!due || !due->gameObject().activeInHierarchy()) return false;
    finger.Press(due->gameObject(), bot.reactionFrames);
    return true;
}

bool MenuPlayer::Play(const AutoplayBot& bot, BotFinger& finger) {
    engine::GameObject* play = BotFinger::ShownObject("Play");
    if (!UIManager::instance || !play || !play->GetComponent<engine::Button>() ||
        !BotFinger::Reachable(*play))
        return false;
    finger.Press(*play, bot.reactionFrames);
    finger.PauseFor(kPlayPressFrames);
    return true;
}

}  // namespace lather
