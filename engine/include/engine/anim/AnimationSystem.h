#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace engine {

class Animator;

// Advances every enabled animator in the frame's animation phase, in the order they were enabled.
class AnimationSystem : public System {
public:
    const char* Name() const override { return "animation"; }
    void OnFrame(FramePhase phase, float deltaTime) override;

    void Add(Animator& animator);
    void Remove(const Animator& animator);

    // The current runtime's system, added on first use.
    static AnimationSystem& Current();

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
