/*
 * Changes transform properties and plain values over time. Each DO function builds a shared
 * TweenState whose begin, apply and increment closures work on one common block of start and end
 * values, queues it in the TweenSystem and returns a Tween handle to the same state, so settings
 * chained on the handle still reach the queued tween. Once per frame, in the Tweens phase, the
 * system takes in the queued states, advances them and drops the ended ones. Ending a tween only
 * sets its killed flag; the state stays in its list until that pass erases it.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

struct TweenState {
    // A null pointer here means the tween was never tied to an object; a handle whose object is
    // null means the object is gone, which ends the tween.
    std::shared_ptr<ObjectHandle> target;
    std::shared_ptr<ObjectHandle> link;
    float duration = 0;
    float delay = 0;
    // Counts down from delay; begin does not run until it reaches zero.
    float delayLeft = 0;
    double elapsed = 0;  // within the current play; double so that 60 steps of 1/60 s make 1 s
    Ease ease = Ease::Linear;
    // A negative count repeats until the tween is killed.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // An odd count marks the return leg of a yoyo.
    int playsDone = 0;
    bool unscaled = false;
    bool started = false;
    bool killed = false;
    // OnFrame leaves the tween alone until a later frame than this one.
    std::int64_t createdFrame = 0;
    // Captures the start values when the tween starts playing (after its delay).
    std::function<void()> begin;
    // Applies the eased progress; progress runs from 0 to 1, backwards on a yoyo's return.
    std::function<void(float)> apply;
    // Moves the start and end by one play's change (incremental loops).
    std::function<void()> increment;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    bool TargetGone() const {
        return (target && !target->object) || (link && !link->object);
    }
};

// Maps linear progress to eased progress. The Back eases leave the range 0 to 1: OutBack at t =
// 0.5 gives about 1.088 and InBack about -0.088, so whatever consumes the result must accept
// values beyond both ends.
float Evaluate(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1.0f) / 2.0f;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::OutBounce: {
            // Four parabolas with their low points at 0, 0.75, 0.9375 and 0.984375. The first
            // reaches 1 at t = 1/2.75, about 0.364, where the second takes over at the same
            // height.
            constexpr float n = 7.5625f, d = 2.75f;
            if (t < 1 / d) return n * t * t;
            if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
    }
    return t;
}

namespace {

// Creates the system on first use. The raw pointer is taken before the move, because `owned` is
// null once the runtime has the system.
TweenSystem* Tweens() {
    TweenSystem* system = Runtime::Current().GetSystem<TweenSystem>();
    if (!system) {
        auto owned = std::make_unique<TweenSystem>();
        system = owned.get();
        Runtime::Current().AddSystem(std::move(owned));
    }
    return system;
}

std::shared_ptr<TweenState> NewState(const Object* target, float duration) {
    auto s = std::make_shared<TweenState>();
    if (target) s->target = target->Handle();
    // A negative duration becomes zero, which Advance finishes on its first step after the delay.
    s->duration = std::max(duration, 0.0f);
    s->createdFrame = Time::frameCount();
    return s;
}

// start * (1 - t) + end * t lands exactly on `end` at t = 1.
template <typename V>
V Mix(const V& a, const V& b, float t) {
    // Progress beyond 1 extrapolates, which lets the Back eases overshoot: 0 to 10 at 1.088 gives
    // 10.88.
    return a * (1.0f - t) + b * t;
}

Tween Start(std::shared_ptr<TweenState> s) {
    // The list gets its own copy of the pointer first; moving it into the handle before this would
    // queue a null state.
    Tweens()->Add(s);
    return Tween(std::move(s));
}

// A tween of one Vector3 property of a transform.
Tween Vector3Tween(Transform& t, float duration, std::function<Vector3(Transform&)> get,
                   std::function<void(Transform&, const Vector3&)> set, std::function<Vector3(const Vector3&)> end) {
    auto s = NewState(&t, duration);
    struct Values {
        Vector3 from{0}, to{0};
    };
    // Shared, because each closure holds its own copy of what it captures, and a change made by
    // begin or increment has to be seen by apply.
    auto v = std::make_shared<Values>();
    // The raw pointer is only good while the target exists, so Advance and Kill test TargetGone
    // before they turn to the closures.
    Transform* tr = &t;
    // The start is read here and not at creation, so movement during the delay is taken into
    // account.
    s->begin = [v, tr, get, end] {
        v->from = get(*tr);
        v->to = end(v->from);
    };
    s->apply = [v, tr, set](float e) { set(*tr, Mix(v->from, v->to, e)); };
    // Going from 0 to 10, the next play runs from 10 to 20.
    s->increment = [v] {
        const Vector3 change = v->to - v->from;
        v->from = v->to;
        v->to += change;
    };
    return Start(std::move(s));
}

Vector3 GetPosition(Transform& t) { return t.position(); }
void SetPosition(Transform& t, const Vector3& p) { t.SetPosition(p); }
Vector3 GetLocalPosition(Transform& t) { return t.localPosition(); }
void SetLocalPosition(Transform& t, const Vector3& p) { t.SetLocalPosition(p); }

// Keeps the rotation both as quaternions and as Euler angles; the mode decides in apply which pair
// is used.
Tween RotateTween(Transform& t, const Vector3& euler, float duration, RotateMode mode, bool local) {
    auto s = NewState(&t, duration);
    struct Values {
        Quaternion fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
        Vector3 fromE{0}, toE{0};
    };
    auto v = std::make_shared<Values>();
    Transform* tr = &t;
    s->begin = [v, tr, euler, local] {
        v->fromQ = local ? tr->localRotation() : tr->rotation();
        v->toQ = EulerToQuaternion(euler);
        v->fromE = QuaternionToEuler(v->fromQ);
        v->toE = euler;
    };
    // Fast takes the short way between two orientations, so a full turn shows no movement. The
    // other modes blend the angles themselves and do go all the way round. At e == 1 the stored
    // end is used directly, free of slerp rounding.
    s->apply = [v, tr, mode, local](float e) {
        Quaternion q;
        if (mode == RotateMode::Fast) {
            q = e == 1.0f ? v->toQ : glm::slerp(v->fromQ, v->toQ, e);
        } else {
            q = EulerToQuaternion(Mix(v->fromE, v->toE, e));
        }
        if (local) tr->SetLocalRotation(q);
        else tr->SetRotation(q);
    };
    // delta is the rotation that leads from the old start to the old end; applying it to the end
    // again repeats the same turn. Both pairs move on together, so either mode continues
    // correctly.
    s->increment = [v] {
        const Vector3 change = v->toE - v->fromE;
        const Quaternion delta = v->toQ * glm::inverse(v->fromQ);
        v->fromE = v->toE;
        v->toE += change;
        v->fromQ = v->toQ;
        v->toQ = delta * v->toQ;
    };
    return Start(std::move(s));
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
// Zero is stored as 1, so a tween plays at least once.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        state_->loops = loops == 0 ? 1 : loops;
        state_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Also refills the remaining delay, so calling this on a running tween holds it for that long.
    if (state_) state_->delay = state_->delayLeft = std::max(seconds, 0.0f);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (state_) state_->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (state_) state_->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (state_) state_->onComplete = std::move(callback);
    return *this;
}
Tween& Tween::SetLink(const Object* object) {
    // A second lifetime tie beside the target: the tween ends when either object goes. Null
    // removes the link.
    if (state_) state_->link = object ? object->Handle() : nullptr;
    return *this;
}
// Stays true during the delay, and after the target is gone until the next advance notices it.
bool Tween::IsActive() const { return state_ && !state_->killed; }
float Tween::Elapsed() const { return state_ ? static_cast<float>(state_->elapsed) : 0; }

// With `complete`, jumps to the end value, skips remaining loops and calls onComplete; a yoyo also
// stops at its far end. If the target is gone, the tween just ends.
void Tween::Kill(bool complete) {
    if (!state_ || state_->killed) return;
    if (complete && !state_->TargetGone()) {
        // A tween still waiting has no captured values yet, so apply would write the zero
        // defaults.
        if (!state_->started && state_->begin) state_->begin();
        if (state_->apply) state_->apply(Evaluate(state_->ease, 1.0f));
        // Set before the callback, so a Kill from inside onComplete returns at the first check.
        state_->killed = true;
        if (state_->onComplete) state_->onComplete();
    }
    state_->killed = true;
}

Tween DOMove(Transform& t, const Vector3& target, float duration) {
    return Vector3Tween(t, duration, GetPosition, SetPosition, [target](const Vector3&) { return target; });
}
Tween DOLocalMove(Transform& t, const Vector3& target, float duration) {
    return Vector3Tween(t, duration, GetLocalPosition, SetLocalPosition, [target](const Vector3&) { return target; });
}
Tween DOLocalMoveX(Transform& t, float x, float duration) {
    // y and z come from the captured start: (1, 2, 3) with x = 5 ends at (5, 2, 3). Each step
    // writes the whole vector, which holds the other two axes at their starting values.
    return Vector3Tween(t, duration, GetLocalPosition, SetLocalPosition,
                        [x](const Vector3& p) { return Vector3(x, p.y, p.z); });
}
Tween DOLocalMoveY(Transform& t, float y, float duration) {
    return Vector3Tween(t, duration, GetLocalPosition, SetLocalPosition,
                        [y](const Vector3& p) { return Vector3(p.x, y, p.z); });
}
Tween DOLocalMoveZ(Transform& t, float z, float duration) {
    return Vector3Tween(t, duration, GetLocalPosition, SetLocalPosition,
                        [z](const Vector3& p) { return Vector3(p.x, p.y, z); });
}
Tween DORotate(Transform& t, const Vector3& euler, float duration, RotateMode mode) {
    return RotateTween(t, euler, duration, mode, false);
}
Tween DOLocalRotate(Transform& t, const Vector3& euler, float duration, RotateMode mode) {
    return RotateTween(t, euler, duration, mode, true);
}
Tween DOScale(Transform& t, const Vector3& target, float duration) {
    return Vector3Tween(
        t, duration, [](Transform& tr) { return tr.localScale(); },
        [](Transform& tr, const Vector3& s) { tr.SetLocalScale(s); }, [target](const Vector3&) { return target; });
}
Tween DOScale(Transform& t, float target, float duration) { return DOScale(t, Vector3(target), duration); }

// Both ends are fixed at the call, so begin has nothing to capture. `target` serves only as a
// lifetime tie and as the key for DOKill.
Tween DOValue(float from, float to, float duration, std::function<void(float)> setter, const Object* target) {
    auto s = NewState(target, duration);
    auto v = std::make_shared<std::pair<float, float>>(from, to);
    s->begin = [] {};
    s->apply = [v, setter](float e) {
        if (setter) setter(Mix(v->first, v->second, e));
    };
    s->increment = [v] {
        const float change = v->second - v->first;
        v->first = v->second;
        v->second += change;
    };
    return Start(std::move(s));
}

Tween DOValue(const Vector3& from, const Vector3& to, float duration, std::function<void(const Vector3&)> setter,
              const Object* target) {
    auto s = NewState(target, duration);
    auto v = std::make_shared<std::pair<Vector3, Vector3>>(from, to);
    s->begin = [] {};
    s->apply = [v, setter](float e) {
        if (setter) setter(Mix(v->first, v->second, e));
    };
    s->increment = [v] {
        const Vector3 change = v->second - v->first;
        v->first = v->second;
        v->second += change;
    };
    return Start(std::move(s));
}

int DOKill(const Object& target, bool complete) { return Tweens()->KillTarget(target, complete); }

// ---- the system ------------------------------------------------------------------------------

void TweenSystem::Add(std::shared_ptr<TweenState> state) { added_.push_back(std::move(state)); }

// Matches on the target alone, not on the link, and searches both lists because a tween created
// this frame may still be queued.
int TweenSystem::KillTarget(const Object& target, bool complete) {
    int killed = 0;
    auto killIn = [&](std::vector<std::shared_ptr<TweenState>>& list) {
        for (auto& s : list) {
            if (!s->killed && s->target && s->target->object == &target) {
                Tween(s).Kill(complete);
                ++killed;
            }
        }
    };
    killIn(tweens_);
    killIn(added_);
    return killed;
}

void TweenSystem::OnSceneUnload() {
    // Tweens tied to nothing belonged to the scene that is going away.
    for (auto* list : {&tweens_, &added_}) {
        for (auto& s : *list) {
            // Only marked here, without onComplete; the next OnFrame pass erases them.
            if (!s->target && !s->link) s->killed = true;
        }
    }
}

namespace {
// Advances one tween; returns false once it is finished or dead.
bool Advance(TweenState& s, float dt) {
    if (s.killed) return false;
    if (s.TargetGone()) {
        s.killed = true;
        return false;
    }
    if (s.delayLeft > 0) {
        s.delayLeft -= dt;
        if (s.delayLeft > 0) return true;
        // Time left over from the delay goes into the play: 0.1 s left with a step of 0.25 s plays
        // 0.15 s.
        dt = -s.delayLeft;
        s.delayLeft = 0;
    }
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin();
    }
    s.elapsed += dt;
    // Absorbs rounding, so a sum a hair below the duration still finishes the play in this step.
    constexpr double kSlack = 1e-6;
    const double duration = s.duration;
    auto progress = [&] {
        float t = duration > 0 ? static_cast<float>(std::min(s.elapsed / duration, 1.0)) : 1.0f;
        // Mirrored before easing, so the return retraces the same curve.
        if (s.loopType == LoopType::Yoyo && (s.playsDone % 2 == 1)) t = 1.0f - t;
        return t;
    };
    // Each finished play lands exactly on its end value; a zero-length tween finishes at once.
    while (s.elapsed + kSlack >= duration) {
        // The surplus carries into the next play: 2.5 s with a duration of 1 s finishes two plays
        // and leaves 0.5 s.
        s.elapsed = std::max(s.elapsed - duration, 0.0);
        const bool backwards = s.loopType == LoopType::Yoyo && (s.playsDone % 2 == 1);
        s.apply(Evaluate(s.ease, backwards ? 0.0f : 1.0f));
        s.playsDone += 1;
        if (s.loops >= 0 && s.playsDone >= s.loops) {
            if (s.onUpdate) s.onUpdate();
            s.killed = true;
            // onUpdate may have destroyed the target, hence the second test.
            if (s.onComplete && !s.TargetGone()) s.onComplete();
            return false;
        }
        if (s.loopType == LoopType::Incremental && s.increment) s.increment();
        // With zero duration the loop condition stays true, so an endless tween would never leave;
        // this limits it to one play per frame.
        if (duration <= 0) break;
    }
    // Without a real remainder the frame keeps the end value just applied instead of jumping to
    // the next play's start.
    if (s.elapsed > kSlack) s.apply(Evaluate(s.ease, progress()));
    if (s.onUpdate && !s.killed && !s.TargetGone()) s.onUpdate();
    return !s.killed;
}
}  // namespace

void TweenSystem::OnFrame(FramePhase phase, float deltaTime) {
    if (phase != FramePhase::Tweens) return;
    const std::int64_t frame = Time::frameCount();
    const float unscaledDelta = Time::unscaledDeltaTime();
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
    // Tweens added by callbacks during this loop land in added_ and start next frame.
    for (auto& s : tweens_) {
        // A tween created earlier in this frame waits, so it is not charged for time that passed
        // before it existed.
        if (s->killed || s->createdFrame >= frame) continue;
        // The result can be ignored: whenever it is false, killed is set, and the erase below goes
        // by that.
        Advance(*s, s->unscaled ? unscaledDelta : deltaTime);
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->killed; }),
                  tweens_.end());
}

}  // namespace engine
