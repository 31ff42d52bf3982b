#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsLink.h"

namespace engine {

class Rigidbody;

// A shape on a scene object. Without a Rigidbody on the same object it is a static collider that
// follows its object's transform; with one it is the body's shape.
class Collider : public Component {
public:
    // The Rigidbody on this collider's object, or none.
    Rigidbody* attachedRigidbody() const;
    // The collider's world-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

private:
    friend class PhysicsWorld;
    PhysicsLink link_;
};

}  // namespace engine
