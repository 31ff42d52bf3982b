#pragma once

#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot in the main menu: the day's reward from the calendar, then Play.
class MenuPlayer {
public:
    // Takes the reward of an open daily calendar, which covers the screen until it is taken (in any
    // scene the calendar shows in).
    bool CollectDailyReward(const AutoplayBot& bot, BotFinger& finger);
    // Play, once the calendar no longer covers it.
    bool Play(const AutoplayBot& bot, BotFinger& finger);
};

}  // namespace lather
