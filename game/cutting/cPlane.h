#pragma once

#include "engine/math/Math.h"

namespace lather {

// One cutting plane of a soap block's grid, in world space.
class cPlane {
public:
    cPlane() = default;
    cPlane(const engine::Vector3& planePosition, const engine::Vector3& planeNormal)
        : position(planePosition), normal(planeNormal) {}

    engine::Vector3 position{0};      // a point on the plane
    engine::Vector3 normal{0, 1, 0};  // a unit world axis
};

}  // namespace lather
