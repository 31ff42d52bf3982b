/*
 * Evaluates keyframed curves at a given time and writes the values onto a hierarchy of objects.
 * Sampling takes the clip's curves in order, finds the target by its path from the root, and
 * passes the value to the transform, the active state or a blend shape weight. No playback
 * position is kept here, so the caller may sample any time in any order.
 */
#include "engine/anim/AnimationClip.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

// Keys must be in ascending time order. Times outside them hold the first or last value. Between
// keys the value is linear: 0 at time 1 and 10 at time 3 give 5 at time 2.
Vector3 AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return Vector3(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        if (time > b.time) continue;
        const Keyframe& a = keys[i - 1];
        // An on/off state is not blended: the earlier value holds until the next key's time is
        // reached.
        if (property == AnimatedProperty::Active) return time < b.time ? a.value : b.value;
        const float span = b.time - a.time;
        const float t = span > 0 ? (time - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * t;
    }
    return keys.back().value;
}

namespace {

// A shape name found in the mesh wins; otherwise a text that is wholly a number is the index, so
// "3" gives 3 and "3a" gives -1.
int BlendShapeIndex(const SkinnedMeshRenderer& renderer, const std::string& shape) {
    if (renderer.sharedMesh) {
        const int byName = renderer.sharedMesh->GetBlendShapeIndex(shape);
        if (byName >= 0) return byName;
    }
    char* end = nullptr;
    const long index = std::strtol(shape.c_str(), &end, 10);
    if (!shape.empty() && end && *end == '\0') return static_cast<int>(index);
    return -1;
}

}  // namespace

void AnimationClip::Sample(GameObject& root, float time) const {
    for (const AnimationCurve& curve : curves) {
        Transform* target = curve.path.empty() ? &root.transform() : root.transform().Find(curve.path);
        if (!target) continue;  // an object the clip animates may be gone; the rest still plays
        const Vector3 v = curve.Evaluate(time);
        switch (curve.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(v);
                break;
            case AnimatedProperty::LocalRotation:
                target->SetLocalEulerAngles(v);
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(v);
                break;
            case AnimatedProperty::Active:
                target->gameObject().SetActive(v.x >= 0.5f);
                break;
            case AnimatedProperty::BlendShape: {
                auto* renderer = target->gameObject().GetComponent<SkinnedMeshRenderer>();
                if (!renderer) break;
                const int index = BlendShapeIndex(*renderer, curve.blendShape);
                if (index >= 0) renderer->SetBlendShapeWeight(index, v.x);
                break;
            }
        }
    }
}

}  // namespace engine
