#pragma once

#include <btBulletDynamicsCommon.h>

#include "ColliderShape.h"
#include "WorldEntry.h"

namespace engine::physics_detail {

// Whether the collider has changed since its shape was built (its box, its mesh, or the kind of
// body it belongs to).
bool ShapeOutOfDate(const WorldEntry& e, const ColliderShape& s);

// Builds the Bullet shape of each of the entry's colliders at the entry's scale and returns the
// shape of the whole object: nothing, its one collider's, or a compound of them all. Also sets
// where the Bullet object's origin lies from the object's.
btCollisionShape* BuildShapes(WorldEntry& e);

}  // namespace engine::physics_detail
