#pragma once

#include <cstdint>

namespace engine {

// The steps of one frame, in order. Components run Update between Physics and Routines, and
// LateUpdate between Tweens and PreRender. PreRender prepares what Render draws (interface layout,
// blend shapes, particles).
enum class FramePhase { Input, Physics, Routines, Animation, Tweens, PreRender, Render, EndOfFrame };

// An engine module that takes part in the frame (physics, animation, tweens, audio, rendering).
class System {
public:
    virtual ~System() = default;
    virtual const char* Name() const = 0;
    // Called first in every frame, before any system's Input phase (the input feed applies the
    // pointer events queued for frame `frame` here).
    virtual void OnFrameStart(std::int64_t /*frame*/) {}
    // Called once per frame for every phase except Physics.
    virtual void OnFrame(FramePhase /*phase*/, float /*deltaTime*/) {}
    // Called zero or more times per frame with the fixed step (0.02 s), before Update.
    virtual void OnFixedStep(float /*step*/) {}
    // The scene is about to be replaced: drop everything that belongs to it.
    virtual void OnSceneUnload() {}
};

}  // namespace engine
