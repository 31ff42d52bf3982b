#pragma once

#include <functional>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class TweenAnimationType { Move, LocalMove, Rotate, LocalRotate, Scale };

// A tween set up in content and started by the game (or by itself when enabled, with autoPlay):
// it moves, rotates or scales its own object to `endValue` and then calls its completion bindings.
class TweenAnimation : public Component {
public:
    TweenAnimationType animationType = TweenAnimationType::LocalMove;
    Vector3 endValue{0};
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    // endValue is added to the starting value instead of replacing it.
    bool isRelative = false;
    // Plays from endValue back to where the object was.
    bool isFrom = false;
    bool autoPlay = true;
    bool ignoreTimeScale = false;
    std::vector<Binding> onComplete;

    // Starts the tween unless it is already running.
    void DOPlay();
    // Puts the object back where the animation starts and plays it again.
    void DORestart();
    // Stops it where it is (its completion does not run).
    void DOKill();
    // Stops it and puts the object back where the animation starts.
    void DORewind();
    bool IsPlaying() const { return tween_->IsActive(); }
    // Called after the completion bindings each time the animation completes.
    void AddCompletionListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<TweenAnimation>& t);

private:
    Vector3 Current() const;
    void Apply(const Vector3& value);
    Vector3 Target(const Vector3& origin) const;
    void CaptureOrigin();

    // A copy of the component (Instantiate) starts without a running tween of its own.
    struct OwnTween {
        Tween tween;
        OwnTween() = default;
        OwnTween(const OwnTween&) {}
        OwnTween& operator=(const OwnTween&) { return *this; }
        Tween* operator->() { return &tween; }
        const Tween* operator->() const { return &tween; }
    };

    OwnTween tween_;
    bool hasOrigin_ = false;
    Vector3 origin_{0};  // the animated value before the first play
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
