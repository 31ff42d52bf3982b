#pragma once

#include "engine/core/TypeInfoFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box in the object's local space (scaled with the object).
class BoxCollider : public Collider {
public:
    Vector3 center{0};
    // Full edge lengths. A size left at zero is fitted to the object's mesh bounds when the collider
    // wakes, as a collider added at run time to a freshly made mesh object expects.
    Vector3 size{0};

    void Awake() override;
    Bounds bounds() const override;

    static void Describe(TypeInfo<BoxCollider>& t);
};

}  // namespace engine
