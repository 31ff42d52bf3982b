#include <gtest/gtest.h>

#include <csignal>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/StopSignals.h"

namespace engine {
namespace {

// The game says at exit how long its frames took, for whoever runs it with --log-level debug.
TEST(GameLoop, ReportsItsFrameWorkAtExit) {
    Runtime runtime;
    HeadlessPlatform platform;
    LogCapture log;
    LoopOptions options;
    options.maxFrames = 5;
    EXPECT_EQ(RunGameLoop(runtime, platform, options), 0);
    EXPECT_EQ(log.Count(LogLevel::Debug, "Frame work over 5 frames: p50 "), 1);
}

// A platform that raises a signal while pumping one frame's events, as a terminal's Ctrl-C would.
class SignalledPlatform : public HeadlessPlatform {
public:
    SignalledPlatform(int signal, std::int64_t atFrame) : signal_(signal), atFrame_(atFrame) {}
    bool PumpEvents(Runtime& runtime, Input& input) override {
        ++pumped;
        if (pumped == atFrame_) std::raise(signal_);
        return HeadlessPlatform::PumpEvents(runtime, input);
    }
    std::int64_t pumped = 0;

private:
    int signal_;
    std::int64_t atFrame_;
};

// The signalled frame still runs to its end, then the loop returns as it would at its last frame.
TEST(GameLoop, StopSignalsEndTheLoopAfterTheFrameWithTheShellsExitCode) {
    for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        CatchStopSignals();
        Runtime runtime;
        SignalledPlatform platform(signal, 3);
        LoopOptions options;
        options.maxFrames = 1000;
        EXPECT_EQ(RunGameLoop(runtime, platform, options), code);
        EXPECT_EQ(platform.pumped, 3);
        EXPECT_EQ(runtime.clock().frameCount, 3);
        ClearStopSignal();
        // The handler is good for one signal: restore the default so this process is not left catching.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }
}

}  // namespace
}  // namespace engine
