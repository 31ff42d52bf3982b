#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ColliderShape.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

// Everything the world holds for one scene object: its colliders, its body, and one Bullet object.
struct WorldEntry {
    std::uint32_t id = 0;
    GameObject* object = nullptr;
    const Transform* transform = nullptr;  // the object's, looked at every step and query
    Rigidbody* body = nullptr;
    std::vector<ColliderShape> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btCollisionObject> bt;
    bool inWorld = false;
    bool needsRebuild = true;
    // A collider without a body that has moved: Bullet only pushes bodies aside with an object it
    // knows the motion of, so from its first move on it is a kinematic body swept over each step.
    bool driven = false;
    unsigned syncedVersion = 0;
    Vector3 scale{1};
    Vector3 bodyOffset{0};  // the Bullet object's origin relative to the object's, rotated frame

    // The body's settings as last handed to Bullet.
    bool dynamic = false;
    bool gravity = true;
    float mass = 1, drag = 0, angularDrag = 0;
    Vector3 velocity{0}, angularVelocity{0};

    // The Bullet object is a rigid body when it was last built with one (a body added since is not yet).
    btRigidBody* rigid() const { return bt ? btRigidBody::upcast(bt.get()) : nullptr; }
    bool WantsHull() const { return body && !body->isKinematic; }
};

}  // namespace engine::physics_detail
