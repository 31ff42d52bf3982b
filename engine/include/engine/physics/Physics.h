#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/System.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// The physics of one runtime: every enabled collider and body of its live objects, stepped with
// the fixed step before Update. Made on first use (a collider being enabled, or a call below).
class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current runtime, created and added to it on first use.
    static PhysicsWorld& Get();
    // The world of the current runtime if it has one.
    static PhysicsWorld* Find();

    const char* Name() const override { return "Physics"; }
    // A scene load empties the world through its objects: each collider and body leaves as its
    // object is destroyed, and those of persistent objects stay.
    void OnFixedStep(float step) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& gravity);

    // Every enabled collider whose shape overlaps the oriented box (touching counts), seen with the
    // transforms as they are now. Clears `results` first; returns the count.
    std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                           std::vector<Collider*>& results);

    // Colliders and bodies that take part in the simulation.
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The game's view of the physics world.
namespace Physics {
Vector3 gravity();
void SetGravity(const Vector3& gravity);
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation = Quaternion(1, 0, 0, 0));
// The same into a list the caller keeps from frame to frame (cleared first); returns the count.
std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       std::vector<Collider*>& results);
}  // namespace Physics

}  // namespace engine
