#pragma once

#include "engine/math/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What OnCollisionEnter receives: the other side of a contact that has just begun. The pointers are
// valid during the call only; keep a Ref to hold on to the other object.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other object's collider that touched
    Rigidbody* rigidbody = nullptr;    // the other object's body, or none for a static collider
    Vector3 point{0};                  // a world point of the contact
    Vector3 normal{0};                 // unit, from the other object toward the receiver
    Vector3 relativeVelocity{0};       // the other's velocity minus the receiver's
};

}  // namespace engine
