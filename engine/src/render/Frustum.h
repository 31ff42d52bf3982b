#pragma once

#include "engine/math/Math.h"

namespace engine {

// The six planes of a view volume, each (normal, distance) with the inside positive, taken from the
// rows of its view-projection matrix.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& viewProjection);
    // True when the box lies wholly outside one of the planes (a box near a corner may pass).
    bool Outside(const Bounds& b) const;
};

}  // namespace engine
