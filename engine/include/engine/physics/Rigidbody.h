#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsLink.h"

namespace engine {

// Makes its object's colliders a simulated body. A kinematic body never moves by itself: it
// follows its transform every step (including a change of parent). A dynamic body falls under
// gravity, collides, and writes its pose back to its transform after each step.
//
// The fields are read by the world at the start of every fixed step, so a change made in Update
// (making a kinematic body dynamic and throwing it, say) takes effect at the next step.
class Rigidbody : public Component {
public:
    float mass = 1.0f;  // kilograms; must be positive for a dynamic body
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;           // linear damping, per second
    float angularDrag = 0.05f;   // angular damping, per second
    Vector3 velocity{0};         // world units per second; kept up to date after each step
    Vector3 angularVelocity{0};  // radians per second, world axes

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

    static void Describe(TypeInfo<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    PhysicsLink link_;
};

}  // namespace engine
