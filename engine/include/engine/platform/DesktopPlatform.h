#pragma once

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderDevice;

struct WindowOptions {
    int width = 720;  // window size in screen points; portrait by default
    int height = 1280;
    std::string title = "Lather";
    bool vsync = true;
    bool resizable = true;
    // 0: frames take the real time between them; else every frame is this long (tests, recordings).
    float fixedDeltaTime = 0;
    // Ask for OpenGL ES 3.0 first, the GL a phone's browser offers (core 3.3 when it is refused).
    bool preferOpenGlEs = false;
    // Where F12 writes its screenshots.
    std::string screenshotDirectory = ".";
    // Samples a pixel for smooth edges; 0 chooses: 4 where a GPU draws, 1 on a software rasterizer,
    // where four samples would double the time of a frame.
    int frameSamples = 0;
};

// The desktop backend: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where core GL
// is not offered), the mouse acting as the touching finger, touch events as the same pointer.
// Closing the window ends the game; F12 writes a screenshot.
class DesktopPlatform : public Platform {
public:
    // Opens the window and attaches its GPU device to the runtime's render system; null with
    // `error` saying why when there is no display or no usable GL.
    static std::unique_ptr<DesktopPlatform> Create(Runtime& runtime, const WindowOptions& options,
                                                   std::string& error);
    ~DesktopPlatform() override;

    const char* Name() const override { return "desktop"; }
    bool HasRealDevice() const override { return true; }
    bool PumpEvents(Runtime& runtime, Input& input) override;
    float NextDeltaTime() override;
    void Present() override;
    bool SaveScreenshot(const std::string& path) override;

    // The last rendered frame, rows from the top; false before the first frame.
    bool ReadFrame(Texture& out) const;
    // Pointer events to replay, keyed by frame as in an --input script (besides the real ones).
    void SetScript(PointerScript script) { script_ = std::move(script); }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // "OpenGL 4.5 (Core Profile) Mesa ..." or the like.
    std::string glVersion() const;
    const RenderDevice& device() const { return *device_; }

private:
    DesktopPlatform() = default;
    void UpdateDrawableSize(Input& input);
    Vector2 ToPixels(int windowX, int windowY) const;
    void TakeScreenshotNow(std::int64_t frame);

    struct SdlWindow;
    std::unique_ptr<SdlWindow> window_;
    std::shared_ptr<RenderDevice> device_;
    WindowOptions options_;
    PointerScript script_;
    int windowWidth_ = 0, windowHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    std::uint64_t lastCounter_ = 0;
    bool mouseHeld_ = false;
    long long fingerId_ = -1;  // the finger acting as the pointer, -1 when none
};

}  // namespace engine
