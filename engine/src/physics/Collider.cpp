/*
 * Enters a collider in the physics world when it is enabled and takes it out when it is disabled
 * or destroyed.
 */
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Collider::OnDisable() {
    if (link_.world) link_.world->Unregister(*this);
}

Collider::~Collider() {
    // Unregister clears the link, so after OnDisable this does nothing.
    if (link_.world) link_.world->Unregister(*this);
}

}  // namespace engine
