#pragma once

#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot at a level's end: it looks at a newly unlocked item a while and claims it, and presses the
// finish panel's control once the pay has been counted (with closeAdvertsEarly, it first asks for the
// "2x coins" advert and closes it before it pays).
class FinishPanelPlayer {
public:
    bool ClaimUnlockedItem(const AutoplayBot& bot, BotFinger& finger);
    // True while a finish panel is shown: the level is over, nothing else is played.
    bool Play(const AutoplayBot& bot, BotFinger& finger);

private:
    // With closeAdvertsEarly: asks a finish panel for its advert once, and closes it before it pays.
    bool CloseAdvertEarly(const AutoplayBot& bot, BotFinger& finger);

    float finishShownFor_ = 0;
    bool advertAsked_ = false;
    float advertShownFor_ = 0;
    float unlockShownFor_ = 0;
};

}  // namespace lather
