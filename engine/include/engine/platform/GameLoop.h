#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Platform;
class Runtime;

// The exit code of a run that stopped, or ended, because a scene the game went to failed to load.
inline constexpr int kSceneFailedExitCode = 1;

struct LoopOptions {
    std::int64_t maxFrames = -1;  // stop after this many frames (-1: until the player quits)
    std::string screenshotPath;   // written when the loop stops
    // Shows the player that the scene named could not load. Without it a failed scene load stops the
    // loop at once (a headless run); with it the loop goes on, showing what it put up, until the
    // player quits.
    std::function<void(const std::string& scene)> showSceneFailure;
};

// Runs frames until the platform quits, maxFrames is reached or a stop signal is caught
// (StopSignals.h); returns the exit code: 0, 128 + the signal that stopped it, or
// kSceneFailedExitCode after a failed scene load.
int RunGameLoop(Runtime& runtime, Platform& platform, const LoopOptions& options);

}  // namespace engine
