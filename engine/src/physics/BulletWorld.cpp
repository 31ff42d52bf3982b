#include "BulletWorld.h"

#include "BulletConversions.h"
#include "MeshContacts.h"

namespace engine::physics_detail {

namespace {

struct Sleepers : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<WorldEntry*>(object->getUserPointer());
        if (e && e->dynamic && !object->isActive()) object->activate(true);
        return true;
    }
};

}  // namespace

BulletWorld::BulletWorld() {
    world.setGravity(ToBt(gravity));
    // Static and kinematic objects get their bounds refreshed when they move, not every step.
    world.setForceUpdateAllAabbs(false);
    // Two convex shapes: the closest-point search gives the contact normal, then their faces are
    // clipped for a whole contact patch. The full separating-axis test is far dearer against a
    // block's hull of a few hundred faces and rests boxes no better (mesh triangles still use it).
    world.getDispatchInfo().m_enableSatConvex = false;
    UseOneSidedTriangles(dispatcher);
}

void BulletWorld::SetGravity(const Vector3& to) {
    gravity = to;
    world.setGravity(ToBt(gravity));
}

void BulletWorld::Add(WorldEntry& e) {
    if (btRigidBody* rb = e.rigid()) {
        // Bullet files kinematic bodies with the static ones, so they never collide with each other.
        world.addRigidBody(rb);
    } else {
        world.addCollisionObject(e.bt.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    e.inWorld = true;
}

void BulletWorld::Remove(WorldEntry& e) {
    if (!e.inWorld) return;
    WakeAround(e);
    if (btRigidBody* rb = e.rigid())
        world.removeRigidBody(rb);
    else
        world.removeCollisionObject(e.bt.get());
    e.inWorld = false;
}

void BulletWorld::WakeAround(const WorldEntry& e) {
    if (!e.inWorld || e.dynamic) return;
    btVector3 aabbMin, aabbMax;
    e.bt->getCollisionShape()->getAabb(e.bt->getWorldTransform(), aabbMin, aabbMax);
    Sleepers sleepers;
    broadphase.aabbTest(aabbMin, aabbMax, sleepers);
}

}  // namespace engine::physics_detail
