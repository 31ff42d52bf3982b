#pragma once

#include <string>

namespace engine {

class Input;
class Runtime;

// What the frame loop needs from the machine: events, a time step and a place to show frames.
// The desktop backend (SDL2 + OpenGL) and the headless one (no window, fixed step) implement it.
class Platform {
public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;
    // True where frames go to a real window on a real machine, so sound, haptics, links and the
    // desktop's notifications have somewhere to go; false for a run without one.
    virtual bool HasRealDevice() const = 0;
    // Feeds this frame's input; false once the player asked to quit (window closed).
    virtual bool PumpEvents(Runtime& runtime, Input& input) = 0;
    // Seconds since the previous frame (the headless backend always gives the same fixed step).
    virtual float NextDeltaTime() = 0;
    // Shows the frame just rendered.
    virtual void Present() {}
    // Writes the last rendered frame as a PNG; false (with a logged reason) when there is none.
    virtual bool SaveScreenshot(const std::string& /*path*/) { return false; }
};

}  // namespace engine
