/*
 * Checks how safe-area insets cut down the screen rectangle, first as plain arithmetic and then
 * through a real window whose size is written into Input.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/platform/WindowScreen.h"

using namespace engine;

namespace {

TEST(WindowScreenTest, InsetsNarrowTheSafeArea) {
    struct InsetCase {
        SafeAreaInsets insets;
        Rect expected;
    } cases[] = {
        {{}, {0, 0, 1080, 2400}},
        {{0, 100, 0, 100}, {0, 100, 1080, 2200}},
        {{30, 0, 20, 80}, {30, 0, 1030, 2320}},
        {{0, 2000, 0, 2000}, {0, 2000, 1080, 0}},  // more than the screen: nothing left, never negative
    };
    // Left and right insets shorten the width, top and bottom the height: insets of 30, 0, 20 and
    // 80 leave 1080 - 30 - 20 = 1030 by 2400 - 80 = 2320.
    for (const auto& c : cases) EXPECT_EQ(SafeAreaWithin(1080, 2400, c.insets), c.expected);
}

// A real SDL window on the dummy video driver (no display needed).
TEST(WindowScreenTest, TheWindowGivesTheScreenSizeAndSafeArea) {
    // SDL picks its video driver when the subsystem starts, so the variable must be set before
    // that call.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("screen", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Input input;
    UpdateScreenFromWindow(window, input);
    EXPECT_EQ(input.screenWidth, 360);
    EXPECT_EQ(input.screenHeight, 640);
    EXPECT_EQ(input.safeArea, (Rect{0, 0, 360, 640}));
    UpdateScreenFromWindow(window, input, {0, 24, 0, 48});
    EXPECT_EQ(input.safeArea, (Rect{0, 24, 360, 568}));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
