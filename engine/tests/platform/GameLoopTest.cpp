#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessPlatform.h"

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

// A scene that fails to load after start-up (its content is broken): a headless run stops at once with
// a non-zero exit; a run that can show it goes on with what it showed, and still exits non-zero.
TEST(GameLoop, AFailedSceneLoadStopsOrIsShownAndTheExitIsNotZero) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "headless");
        Runtime runtime;
        runtime.SetBuildList({"Broken"});
        runtime.SetSceneLoader([](const std::string&) { return false; });
        runtime.LoadScene("Broken");
        HeadlessPlatform platform;
        LogCapture log;
        LoopOptions options;
        options.maxFrames = 5;
        std::vector<std::string> screens;
        if (shown)
            options.showSceneFailure = [&screens](const std::string& scene) { screens.push_back(scene); };
        EXPECT_EQ(RunGameLoop(runtime, platform, options), kSceneFailedExitCode);
        EXPECT_EQ(log.Count(LogLevel::Error, "the scene 'Broken' failed to load"), 1);
        EXPECT_EQ(log.Count(LogLevel::Debug, shown ? "over 5 frames" : "over 1 frames"), 1);
        EXPECT_EQ(screens, shown ? std::vector<std::string>{"Broken"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace engine
