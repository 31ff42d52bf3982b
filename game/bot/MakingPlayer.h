#pragma once

#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot in the making and filling scenes: a mold (and an item) from the choice panels, then each
// gesture that a hint asks for.
class MakingPlayer {
public:
    bool PlayMaking(const AutoplayBot& bot, BotFinger& finger);
    bool PlayFilling(const AutoplayBot& bot, BotFinger& finger);

    int strokes() const { return strokes_; }

private:
    void Stroke(const AutoplayBot& bot, BotFinger& finger, const engine::Vector2& step, int frames);

    int strokes_ = 0;
};

}  // namespace lather
