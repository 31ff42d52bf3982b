#pragma once

#include <btBulletDynamicsCommon.h>

#include "WorldEntry.h"
#include "engine/math/Math.h"

namespace engine::physics_detail {

// The Bullet objects of one physics world, set up for the game's contacts, and the entries' way
// into and out of it.
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Vector3 gravity{0, -9.81f, 0};

    BulletWorld();

    void SetGravity(const Vector3& to);

    void Add(WorldEntry& e);
    void Remove(WorldEntry& e);

    // Bullet leaves bodies asleep when what they rest on moves or goes away; wake the ones around it.
    void WakeAround(const WorldEntry& e);
};

}  // namespace engine::physics_detail
