#pragma once

#include "WorldEntry.h"
#include "engine/math/Math.h"

namespace engine::physics_detail {

// A Rigidbody's fields handed to the entry's Bullet body (which must be a rigid body), each
// remembered on the entry so that the world sees when the component changes them.

// Dynamic or kinematic, with its mass, and its gravity.
void ApplyMode(WorldEntry& e, const Vector3& gravity);
void ApplyGravity(WorldEntry& e, const Vector3& gravity);
void ApplyDamping(WorldEntry& e);
// Only a dynamic body takes them: a kinematic one moves with its transform.
void ApplyVelocities(WorldEntry& e);

}  // namespace engine::physics_detail
