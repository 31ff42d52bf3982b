/*
 * Turns a window's pixel size and edge insets into the screen size and safe rectangle kept in
 * Input, measured from the bottom-left.
 */
#include "engine/platform/WindowScreen.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

Rect SafeAreaWithin(int width, int height, const SafeAreaInsets& insets) {
    // A negative size would give std::clamp below an upper bound under its lower one, which is
    // undefined.
    const float w = static_cast<float>(std::max(width, 0)), h = static_cast<float>(std::max(height, 0));
    // Negative insets count as zero; width 100 with left 80 and right 30 gives x 80, width 0.
    const float left = std::clamp(insets.left, 0.0f, w), bottom = std::clamp(insets.bottom, 0.0f, h);
    return {left, bottom, std::max(0.0f, w - left - std::max(insets.right, 0.0f)),
            std::max(0.0f, h - bottom - std::max(insets.top, 0.0f))};
}

void UpdateScreenFromWindow(SDL_Window* window, Input& input, const SafeAreaInsets& insets) {
    if (!window) return;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (width <= 0 || height <= 0) return;  // minimised: keep the last size
    input.screenWidth = width;
    input.screenHeight = height;
    input.safeArea = SafeAreaWithin(width, height, insets);
}

}  // namespace engine
