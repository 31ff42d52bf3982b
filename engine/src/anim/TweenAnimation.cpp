/*
 * Tweens one property of the owner's transform, picked by animationType, between a remembered
 * origin and a target worked out from endValue. Current reads that property and Apply writes it.
 * DOPlay captures the origin, puts the transform at the starting end and builds the tween, while
 * DORestart, DORewind and OnEnable kill and reapply around it. All plays share the one origin_, so
 * each replay covers the same path.
 */
#include "engine/anim/TweenAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

Vector3 TweenAnimation::Current() const {
    const Transform& t = transform();
    switch (animationType) {
        case TweenAnimationType::Move:
            return t.position();
        case TweenAnimationType::LocalMove:
            return t.localPosition();
        case TweenAnimationType::Rotate:
            return t.eulerAngles();
        case TweenAnimationType::LocalRotate:
            return t.localEulerAngles();
        case TweenAnimationType::Scale:
            return t.localScale();
    }
    return Vector3(0);
}

void TweenAnimation::Apply(const Vector3& value) {
    Transform& t = transform();
    switch (animationType) {
        case TweenAnimationType::Move:
            t.SetPosition(value);
            break;
        case TweenAnimationType::LocalMove:
            t.SetLocalPosition(value);
            break;
        case TweenAnimationType::Rotate:
            t.SetEulerAngles(value);
            break;
        case TweenAnimationType::LocalRotate:
            t.SetLocalEulerAngles(value);
            break;
        case TweenAnimationType::Scale:
            t.SetLocalScale(value);
            break;
    }
}

// With origin (1, 0, 0) and endValue (0, 2, 0), a relative animation ends at (1, 2, 0) and an
// absolute one at (0, 2, 0).
Vector3 TweenAnimation::Target(const Vector3& origin) const {
    return isRelative ? origin + endValue : endValue;
}

void TweenAnimation::CaptureOrigin() {
    // The first capture wins. A relative move by 2 from x = 1 ends at 3 on every replay; capturing
    // again would make the next one end at 5.
    if (hasOrigin_) return;
    origin_ = Current();
    hasOrigin_ = true;
}

void TweenAnimation::DOPlay() {
    if (tween_->IsActive()) return;
    CaptureOrigin();
    // isFrom swaps the two ends: with origin 1 and an absolute endValue of 5, the tween runs from
    // 5 back to 1.
    const Vector3 from = isFrom ? Target(origin_) : origin_;
    const Vector3 to = isFrom ? origin_ : Target(origin_);
    // The tween calls below get only the end value, so the start must already be on the transform.
    // It also shows during the delay.
    Apply(from);
    Transform& t = transform();
    switch (animationType) {
        case TweenAnimationType::Move:
            tween_.tween = DOMove(t, to, duration);
            break;
        case TweenAnimationType::LocalMove:
            tween_.tween = DOLocalMove(t, to, duration);
            break;
        case TweenAnimationType::Rotate:
            tween_.tween = DORotate(t, to, duration, rotateMode);
            break;
        case TweenAnimationType::LocalRotate:
            tween_.tween = DOLocalRotate(t, to, duration, rotateMode);
            break;
        case TweenAnimationType::Scale:
            tween_.tween = DOScale(t, to, duration);
            break;
    }
    // The callback may run after this component is gone, so it holds a Ref and checks it instead
    // of capturing this.
    Ref<TweenAnimation> self(this);
    tween_->SetEase(ease).SetLoops(loops, loopType).SetDelay(delay).SetUpdate(ignoreTimeScale).SetLink(this);
    tween_->OnComplete([self] {
        TweenAnimation* animation = self.Get();
        if (!animation) return;
        InvokeAll(animation->onComplete);
        // Listeners may add listeners: call the ones there were.
        const auto listeners = animation->listeners_;
        for (const auto& listener : listeners) listener();
    });
}

void TweenAnimation::DORestart() {
    // The kill inside DORewind comes first because DOPlay returns early while a tween is active.
    DORewind();
    DOPlay();
}

void TweenAnimation::DOKill() {
    tween_->Kill(false);
}

void TweenAnimation::DORewind() {
    tween_->Kill(false);
    // Without an origin nothing has been played yet, so the transform is left as it stands.
    if (!hasOrigin_) return;
    Apply(isFrom ? Target(origin_) : origin_);
}

void TweenAnimation::OnEnable() {
    if (autoPlay) DORestart();
}

void TweenAnimation::OnDisable() {
    tween_->Kill(false);
}

void TweenAnimation::Describe(TypeInfo<TweenAnimation>& t) {
    t.field("animationType", &TweenAnimation::animationType)
        .field("endValue", &TweenAnimation::endValue)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("ease", &TweenAnimation::ease)
        .field("loops", &TweenAnimation::loops)
        .field("loopType", &TweenAnimation::loopType)
        .field("rotateMode", &TweenAnimation::rotateMode)
        .field("isRelative", &TweenAnimation::isRelative)
        .field("isFrom", &TweenAnimation::isFrom)
        .field("autoPlay", &TweenAnimation::autoPlay)
        .field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
        .field("onComplete", &TweenAnimation::onComplete)
        .method("DOPlay", &TweenAnimation::DOPlay)
        .method("DORestart", &TweenAnimation::DORestart)
        .method("DOKill", &TweenAnimation::DOKill)
        .method("DORewind", &TweenAnimation::DORewind);
}

}  // namespace engine
