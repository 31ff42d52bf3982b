/*
 * Runs an engine runtime one frame at a time at a fixed time step. Pointer events are only queued
 * on the runtime's input, so a test queues them and then steps. Stepping by condition or by
 * seconds goes through the same frame loop.
 */
#include "testkit/Harness.h"

#include "engine/EngineTypes.h"
#include "engine/platform/DeviceServices.h"

#include <cmath>

namespace testkit {

Harness::Harness(float step) : platform_(step), step_(step) {
    engine::RegisterEngineTypes();
    engine::Random::Seed(1);
    // Test ads and notifications run from the first frame, whoever reaches them first.
    engine::DeviceServices::Of(runtime_);
}

Harness::~Harness() = default;

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        platform_.PumpEvents(runtime_, runtime_.input());
        runtime_.Frame(platform_.NextDeltaTime());
    }
}

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    // The condition is asked after each frame, so one frame runs even if it already holds.
    for (int i = 0; i < maxFrames; ++i) {
        Step();
        if (done()) return true;
    }
    return false;
}

// Rounds to the nearest frame: with a step of 0.25, 1.1 s gives 4.4 and runs 4 frames.
void Harness::StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / step_))); }

void Harness::Down(float x, float y) { runtime_.input().Queue({engine::PointerEvent::Type::Down, {x, y}}); }
void Harness::Move(float x, float y) { runtime_.input().Queue({engine::PointerEvent::Type::Move, {x, y}}); }
void Harness::Up(float x, float y) { runtime_.input().Queue({engine::PointerEvent::Type::Up, {x, y}}); }

void Harness::SetScreen(int width, int height) {
    runtime_.input().SetScreen(width, height);
}

void Harness::SetSafeArea(const engine::Rect& area) { runtime_.input().safeArea = area; }

}  // namespace testkit
