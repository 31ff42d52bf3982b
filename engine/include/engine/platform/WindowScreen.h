#pragma once

#include "engine/math/Math.h"

struct SDL_Window;

namespace engine {

class Input;

// Pixels kept clear of cut-outs at each edge of the screen.
struct SafeAreaInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// The safe area of a screen of `width` x `height` pixels (bottom-left origin) with `insets` kept clear.
Rect SafeAreaWithin(int width, int height, const SafeAreaInsets& insets);

// Sets the input's screen size from the window's size in pixels, and its safe area. SDL 2 reports no
// display cut-outs, so a desktop window's safe area is the whole window unless `insets` (a simulated
// notch, for trying layouts) narrow it. Run by the desktop platform every frame before the input.
void UpdateScreenFromWindow(SDL_Window* window, Input& input, const SafeAreaInsets& insets = {});

}  // namespace engine
