/*
 * Copies a Rigidbody component's settings into its Bullet body and notes on the entry what was
 * handed over. ApplyMode has to come before ApplyVelocities, which relies on the dynamic flag that
 * ApplyMode sets. Gravity, damping and velocities can also be applied alone when only they change.
 */
#include "BodySettings.h"

#include <algorithm>

#include "BulletConversions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::physics_detail {

namespace {

float UsableMass(const WorldEntry& e) {
    if (e.body->mass > 0) return e.body->mass;
    Log::Error("The rigid body on '{}' has mass {}: a dynamic body needs a positive mass; using 1",
               e.object->name(), e.body->mass);
    return 1.0f;
}

void MakeDynamic(WorldEntry& e, btRigidBody& rb) {
    const float mass = UsableMass(e);
    btVector3 inertia(0, 0, 0);
    // Without shapes there is nothing to work out inertia from, so a plain value keeps the body
    // able to turn; zero inertia would lock its rotation in Bullet.
    if (e.shapes.empty())
        inertia.setValue(mass, mass, mass);
    else
        rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(mass, inertia);
    rb.updateInertiaTensor();
    btVector3 aabbMin, aabbMax;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
    const btVector3 extent = (aabbMax - aabbMin) * 0.5f;
    // Half extents of 1, 0.5 and 0.2 give 0.2, so the motion threshold and the swept sphere's
    // radius both become 0.1.
    const float thinnest = std::min(extent.x(), std::min(extent.y(), extent.z()));
    // Fast small cells must not pass through the catcher between two steps.
    rb.setCcdMotionThreshold(thinnest * 0.5f);
    rb.setCcdSweptSphereRadius(thinnest * 0.5f);
    // Forced, because Bullet's ordinary setter does not leave the states that disable sleeping or
    // simulation.
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
}

void MakeKinematic(btRigidBody& rb) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet takes zero mass as immovable, so forces and contacts do not push the body.
    rb.setMassProps(0, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setCcdMotionThreshold(0);
}

}  // namespace

void ApplyMode(WorldEntry& e, const Vector3& gravity) {
    btRigidBody* rb = e.rigid();
    e.dynamic = !e.body->isKinematic;
    // The component's own value, not the 1 that UsableMass may put in its place, so a later
    // comparison sees no false change.
    e.mass = e.body->mass;
    if (e.dynamic)
        MakeDynamic(e, *rb);
    else
        MakeKinematic(*rb);
    // Must follow the mass: Bullet stores gravity as a force, worked out from the mass at the time
    // of the call.
    ApplyGravity(e, gravity);
}

void ApplyGravity(WorldEntry& e, const Vector3& gravity) {
    btRigidBody* rb = e.rigid();
    e.gravity = e.body->useGravity;
    if (e.gravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        // Keeps the Bullet world from putting its own gravity on the body.
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

void ApplyDamping(WorldEntry& e) {
    e.drag = e.body->drag;
    e.angularDrag = e.body->angularDrag;
    // The entry remembers the unclamped values: a drag of 3 is noted as 3 and handed over as 1.
    e.rigid()->setDamping(std::clamp(e.drag, 0.0f, 1.0f), std::clamp(e.angularDrag, 0.0f, 1.0f));
}

void ApplyVelocities(WorldEntry& e) {
    btRigidBody* rb = e.rigid();
    e.velocity = e.body->velocity;
    e.angularVelocity = e.body->angularVelocity;
    if (!e.dynamic) return;
    rb->setLinearVelocity(ToBt(e.velocity));
    rb->setAngularVelocity(ToBt(e.angularVelocity));
    // A sleeping body would not move with its new velocity until something woke it.
    rb->activate(true);
}

}  // namespace engine::physics_detail
