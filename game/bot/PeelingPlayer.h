#pragma once

#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot in the peeling scene: one downward drag over the soap while a layer waits to be peeled.
class PeelingPlayer {
public:
    bool Play(const AutoplayBot& bot, BotFinger& finger);

    int peelDrags() const { return peelDrags_; }

private:
    int peelDrags_ = 0;
};

}  // namespace lather
