#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "ColliderShape.h"
#include "WorldEntry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine::physics_detail {

inline bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the collider has changed since its shape was built (its box, its mesh, or the kind of
// body it belongs to). Asked of every collider before every step and query, so it is inline.
inline bool ShapeOutOfDate(const WorldEntry& e, const ColliderShape& s) {
    // By their bits: a size that is not a number never equals itself, and would rebuild every step.
    if (s.box) return !SameBits(s.box->center, s.builtCenter) || !SameBits(s.box->size, s.builtSize);
    const Mesh* mesh = s.mesh->sharedMesh.get();
    const bool hull = s.mesh->convex || e.WantsHull();
    return mesh != s.builtMesh.get() || (mesh && mesh->version() != s.builtMeshVersion) ||
           hull != s.builtAsHull || (hull && e.WantsHull() != s.builtMoving);
}

// Builds the Bullet shape of each of the entry's colliders at the entry's scale and returns the
// shape of the whole object: nothing, its one collider's, or a compound of them all. Also sets
// where the Bullet object's origin lies from the object's.
btCollisionShape* BuildShapes(WorldEntry& e);

}  // namespace engine::physics_detail
