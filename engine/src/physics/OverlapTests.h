#pragma once

#include "engine/math/Math.h"

namespace engine::physics_detail {

// A box in world space: centre, unit axes (columns) and half extents along them.
struct OrientedBox {
    Vector3 center{0};
    glm::mat3 axes{1.0f};
    Vector3 half{0};
};

// Boxes closer than this count as touching, so faces that meet exactly are not lost to rounding.
inline constexpr float kTouchSlop = 1e-4f;

// Separating-axis tests. Touching (within kTouchSlop) counts as overlapping.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);
// The triangle is given in the box's own frame (the box is centred at the origin, axis aligned).
bool BoxOverlapsTriangle(const Vector3& half, const Vector3& v0, const Vector3& v1, const Vector3& v2);

}  // namespace engine::physics_detail
