#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessPlatform.h"

namespace testkit {

// A headless engine for one test: its own runtime, a fixed time step, a scripted pointer, and a
// capture of everything logged.
class Harness {
public:
    explicit Harness(float step = 1.0f / 60.0f);
    ~Harness();

    engine::Runtime& runtime() { return runtime_; }
    engine::HeadlessPlatform& platform() { return platform_; }
    engine::LogCapture& log() { return log_; }
    float step() const { return step_; }
    std::int64_t frame() const { return runtime_.clock().frameCount; }

    // Runs `frames` whole frames.
    void Step(int frames = 1);
    // Steps until `done` holds (checked after each frame); false if it never did within maxFrames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);
    void StepSeconds(float seconds);

    // The pointer, as seen in the next frame.
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);
    // The screen size; the safe area becomes the whole screen.
    void SetScreen(int width, int height);
    // A safe area inside the screen, in pixels from the bottom-left (a phone with a notch).
    void SetSafeArea(const engine::Rect& area);

private:
    engine::LogCapture log_;
    engine::Runtime runtime_;
    engine::HeadlessPlatform platform_;
    float step_;
};

}  // namespace testkit
