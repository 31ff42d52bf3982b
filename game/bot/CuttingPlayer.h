#pragma once

#include "game/bot/BotFinger.h"

namespace lather {

class AutoplayBot;

// The bot in a cutting level: drags the knife over the block in sweeps toward the camera, one lane
// down the middle of each column of the grid in turn, and lifts between them.
class CuttingPlayer {
public:
    bool Play(const AutoplayBot& bot, BotFinger& finger);

    int sweeps() const { return sweeps_; }

private:
    int lane_ = 0;
    int sweeps_ = 0;
};

}  // namespace lather
