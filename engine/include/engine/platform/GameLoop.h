#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Platform;
class Runtime;

struct LoopOptions {
    std::int64_t maxFrames = -1;  // stop after this many frames (-1: until the player quits)
    std::string screenshotPath;   // written when the loop stops
};

// Runs frames until the platform quits, maxFrames is reached or a stop signal is caught
// (StopSignals.h); returns the exit code: 0, or 128 + the signal that stopped it.
int RunGameLoop(Runtime& runtime, Platform& platform, const LoopOptions& options);

}  // namespace engine
