/*
 * Ties a rigid body's time in the physics world to its being enabled, and declares its editable
 * fields with the ranges they accept.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace engine {

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Rigidbody::OnDisable() {
    if (link_.world) link_.world->Unregister(*this);
}

// Covers a body destroyed while still registered. After OnDisable the link is already null, so
// nothing is unregistered twice.
Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->Unregister(*this);
}

void Rigidbody::Describe(TypeInfo<Rigidbody>& t) {
    const auto speed =
        EachAxisBetween<Vector3>(-1e5f, 1e5f, "a velocity from -100000 to 100000 on each axis");
    t.field("mass", &Rigidbody::mass, Positive())
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag, NotNegativeNumber())
        .field("angularDrag", &Rigidbody::angularDrag, NotNegativeNumber())
        .field("velocity", &Rigidbody::velocity, speed)
        .field("angularVelocity", &Rigidbody::angularVelocity, speed);
}

}  // namespace engine
