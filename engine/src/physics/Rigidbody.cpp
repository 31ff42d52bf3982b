/*
 * Ties a body's registration with the physics world to its enabled state, and ends it on
 * destruction too.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics.h"

namespace engine {

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Rigidbody::OnDisable() {
    if (link_.world) link_.world->Unregister(*this);
}

Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->Unregister(*this);
}

}  // namespace engine
