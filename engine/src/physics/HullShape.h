#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine::physics_detail {

// A convex mesh collider's shape, from the mesh's corners (a mesh repeats each corner for every
// face that meets there), the hull worked out once. A moving body also needs the hull's edge
// directions for its contacts with triangle meshes, so it gets Bullet's whole set of features.
std::unique_ptr<btConvexHullShape> BuildHullShape(const std::vector<Vector3>& vertices, bool moving);

}  // namespace engine::physics_detail
