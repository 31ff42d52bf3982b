#pragma once

#include "engine/core/TypeRegistry.h"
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

    static void Describe(TypeInfo<BoxCollider>& t) {
        // Beyond these the physics library's box goes wrong; the world refuses such a box at run time too.
        t.field("center", &BoxCollider::center,
                EachAxisBetween<Vector3>(-1e5f, 1e5f, "a centre within 100000 of the object on each axis"))
            .field("size", &BoxCollider::size, EachAxisBetween<Vector3>(0, 1e5f, "a size from 0 to 100000 on each axis"));
    }
};

}  // namespace engine
