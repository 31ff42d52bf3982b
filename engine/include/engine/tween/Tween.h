#pragma once

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Transform;

enum class Ease { Linear, OutBack, InBack, InQuad, OutQuad, InOutQuad, InOutSine, OutCubic, OutBounce };
enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest way to the target rotation. FastBeyond360: through the full Euler difference,
// so (0, 360, 0) is one whole turn.
enum class RotateMode { Fast, FastBeyond360 };

float Evaluate(Ease ease, float t);

struct TweenState;

// A handle on a running tween; settings chain: DOMove(t, p, 1).SetEase(Ease::OutBack).OnComplete(f).
// A tween whose target is destroyed dies silently, without its callbacks.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

    Tween& SetEase(Ease ease);
    // loops: the number of plays, -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Runs on unscaled time (menus that animate while the game is paused).
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    // Ties the tween's life to an object besides its target.
    Tween& SetLink(const Object* object);

    void Kill(bool complete = false);
    bool IsActive() const;
    float Elapsed() const;

private:
    std::shared_ptr<TweenState> state_;
};

Tween DOMove(Transform& t, const Vector3& target, float duration);
Tween DOLocalMove(Transform& t, const Vector3& target, float duration);
Tween DOLocalMoveX(Transform& t, float x, float duration);
Tween DOLocalMoveY(Transform& t, float y, float duration);
Tween DOLocalMoveZ(Transform& t, float z, float duration);
Tween DORotate(Transform& t, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& t, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOScale(Transform& t, const Vector3& target, float duration);
Tween DOScale(Transform& t, float target, float duration);
// A value from `from` to `to`, handed to `setter` every frame (and then OnUpdate).
Tween DOValue(float from, float to, float duration, std::function<void(float)> setter, const Object* target = nullptr);
Tween DOValue(const Vector3& from, const Vector3& to, float duration, std::function<void(const Vector3&)> setter,
              const Object* target = nullptr);
// Kills every tween on the target; with complete, they jump to their end first.
int DOKill(const Object& target, bool complete = false);

// Advances every tween in the frame's tween phase.
class TweenSystem : public System {
public:
    const char* Name() const override { return "tweens"; }
    void OnFrame(FramePhase phase, float deltaTime) override;
    void OnSceneUnload() override;

    void Add(std::shared_ptr<TweenState> state);
    int KillTarget(const Object& target, bool complete);
    std::size_t ActiveCount() const { return tweens_.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;
};

}  // namespace engine
