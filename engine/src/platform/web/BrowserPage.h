#pragma once

#include "engine/platform/WindowScreen.h"

namespace engine {

class Runtime;

// The page around the browser build's canvas (cmake/web/shell.html).

// Once, when the window opens (before the first scene): sound starts on the player's first touch, click or
// key, as browsers allow audio only after one; a scene load waits for its files while the page still streams
// them; a hidden tab pauses the frames and the sound and writes out the save; a tab whose save another tab
// took over stops for good; a lost WebGL context is waited for and restored.
void StartBrowserPage(Runtime& runtime);

// After each frame is presented: the first one takes the loading screen away, and the page counts
// them (Module.latherFrames, Module.latherFirstFrameMs) for whoever measures the game.
void BrowserFrameShown();

// The screen's cut-outs that cover the canvas, in the canvas's pixels.
SafeAreaInsets BrowserSafeAreaInsets();

// While the WebGL context is lost the frames wait; true once after the context came back: the GPU device is
// to be made anew.
bool TakeBrowserContextRestored();

}  // namespace engine
