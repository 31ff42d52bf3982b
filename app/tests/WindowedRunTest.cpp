// The lather program itself with a window, on a private X server.
#include "engine/content/ContentFolders.h"
#include "engine/render/PngFile.h"
#include "testkit/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The exit code stays -1 when there is none to report: the shell could not be started, or it did
// not end by a normal exit. The tests expect 0 or 1, so -1 fails them.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Resolved from the folder of the running test, so the working directory does not matter.
std::string LatherExecutable() {
    return (engine::ExecutablePath().parent_path() / LATHER_EXECUTABLE_FROM_TEST).lexically_normal().string();
}

// The environment text goes in front of the path, so an "env -u NAME" prefix changes the program's
// variables and leaves the test's own alone. Error output is merged in, because the tests search
// it for messages.
ProgramRun Lather(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " " + LatherExecutable() + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // pclose returns a wait status, not the exit code, so it has to be taken apart. It comes after
    // reading to the end, since closing early could stop the program with SIGPIPE.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(WindowedRunTest, TheRenderDemoRunsInAWindowAndLeavesItsScreenshot) {
    testkit::VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string shot = ::testing::TempDir() + "lather-render-demo.png";
    // A picture left by an earlier run would otherwise pass for this one's.
    std::remove(shot.c_str());
    const ProgramRun run = Lather("--scene RenderDemo --frames 30 --window 360x640 --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
    std::string error;
    engine::TexturePtr picture = engine::ReadPng(shot, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 360);
    EXPECT_EQ(picture->height, 640);
    // The demo's pale pink sky at the bottom corner, and plenty of other colours elsewhere.
    const engine::Color corner = picture->GetPixel(2, 637);
    EXPECT_NEAR(corner.r, 0.93f, 0.02f);
    EXPECT_NEAR(corner.g, 0.86f, 0.02f);
    EXPECT_NEAR(corner.b, 0.92f, 0.02f);
    int differing = 0;
    // Every 8th pixel of 360x640 gives 45 x 80 = 3600 samples, so the 200 asked for below are
    // about 6% of them.
    for (int y = 0; y < picture->height; y += 8) {
        for (int x = 0; x < picture->width; x += 8) {
            const engine::Color c = picture->GetPixel(x, y);
            differing += glm::length(glm::vec3(c) - glm::vec3(corner)) > 0.1f ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 200) << "the scene's objects should cover a good part of the picture";
}

TEST(WindowedRunTest, WithoutADisplayItSaysSoOnceAndStops) {
    // SDL's fallback drivers would open a window no one sees: with no display, one message and exit 1,
    // whichever driver SDL would have found, unless the player names one.
    for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                     "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}) {
        const std::string shot = ::testing::TempDir() + "lather-no-display.png";
        std::remove(shot.c_str());
        const ProgramRun run = Lather("--scene RenderDemo --frames 5 --screenshot " + shot, environment);
        EXPECT_EQ(run.exitCode, 1) << environment << "\n" << run.output;
        // rfind from position 0 can only match at the very start, so nothing may be printed before
        // the message.
        EXPECT_EQ(run.output.rfind("lather: cannot open a window", 0), 0u) << environment << "\n" << run.output;
        EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
        // The first line break must be the last character. Empty output would pass here, as npos
        // equals the wrapped size() - 1, but the checks above fail on it.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line only:\n" << run.output;
        EXPECT_FALSE(std::ifstream(shot).good()) << "no screenshot without a window";
    }
}

TEST(WindowedRunTest, AVideoDriverNamedByThePlayerStillWins) {
    const std::string shot = ::testing::TempDir() + "lather-offscreen.png";
    std::remove(shot.c_str());
    const ProgramRun run = Lather("--scene RenderDemo --frames 5 --window 180x320 --screenshot " + shot,
                                  "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    engine::TexturePtr picture = engine::ReadPng(shot, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 180);
}

}  // namespace
