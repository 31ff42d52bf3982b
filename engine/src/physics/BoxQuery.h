#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>

#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

// Appends every collider whose shape overlaps the oriented box (touching counts) to `results`, in
// the order their objects joined the world. The shapes' query poses must be up to date.
void CollectOverlaps(btBroadphaseInterface& broadphase, const Vector3& center, const Vector3& halfExtents,
                     const Quaternion& orientation, std::vector<Collider*>& results);

}  // namespace engine::physics_detail
