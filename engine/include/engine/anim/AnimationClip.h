#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MethodArg.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;

// What a curve drives on the object at its path (relative to the animated object).
enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Active, BlendShape };

// One key of a curve: a time in seconds and up to three values (one for activity and blend weights).
struct Keyframe {
    float time = 0;
    Vector3 value{0};
};

// Keys in time order; values between two keys are interpolated linearly (activity steps).
struct AnimationCurve {
    std::string path;  // names separated by '/', empty: the animated object itself
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string blendShape;  // the blend shape's name (or its index as text) for BlendShape curves
    std::vector<Keyframe> keys;

    Vector3 Evaluate(float time) const;
};

// A call, by method name, raised when the clip's play head passes its time.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    MethodArg argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // in time order

    // Applies every curve at `time` to `root` and the objects below it.
    void Sample(GameObject& root, float time) const;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
