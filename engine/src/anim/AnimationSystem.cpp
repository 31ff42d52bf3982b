/*
 * Keeps the list of animators to play and advances them in the animation phase of a frame. The
 * system is added to the runtime when first asked for; animators then add themselves when enabled
 * and remove themselves when disabled. The list's references turn empty when an animator is
 * destroyed, and such entries are swept out.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

namespace engine {

AnimationSystem& AnimationSystem::Current() {
    Runtime& runtime = Runtime::Current();
    if (auto* system = runtime.GetSystem<AnimationSystem>()) return *system;
    auto owned = std::make_unique<AnimationSystem>();
    AnimationSystem* raw = owned.get();
    runtime.AddSystem(std::move(owned));
    return *raw;
}

void AnimationSystem::Add(Animator& animator) {
    for (const auto& a : animators_) {
        if (a.Get() == &animator) return;
    }
    animators_.emplace_back(&animator);
}

void AnimationSystem::Remove(const Animator& animator) {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(),
                                    [&](const Ref<Animator>& a) { return !a || a.Get() == &animator; }),
                     animators_.end());
}

void AnimationSystem::OnFrame(FramePhase phase, float deltaTime) {
    if (phase != FramePhase::Animation) return;
    // Event handlers may enable or disable animators: walk a copy.
    const std::vector<Ref<Animator>> due = animators_;
    for (const auto& ref : due) {
        Animator* animator = ref.Get();
        // Checked at the moment of use, because an animator advanced earlier in this walk may have
        // disabled or destroyed this one.
        if (animator && animator->isActiveAndEnabled()) animator->Advance(deltaTime);
    }
    animators_.erase(
        std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return !a; }),
        animators_.end());
}

}  // namespace engine
