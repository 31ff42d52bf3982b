#pragma once

#include "engine/platform/WindowScreen.h"

namespace engine {

// The page around the browser build's canvas (cmake/web/shell.html).

// Once, before the first frame: sound starts on the player's first touch, click or key, as browsers
// allow audio only after one.
void StartBrowserPage();

// After each frame is presented: the first one takes the loading screen away, and the page counts
// them (Module.latherFrames, Module.latherFirstFrameMs) for whoever measures the game.
void BrowserFrameShown();

// The screen's cut-outs that cover the canvas, in the canvas's pixels.
SafeAreaInsets BrowserSafeAreaInsets();

}  // namespace engine
