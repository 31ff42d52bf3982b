/*
 * Builds box objects for the physics tests and gives each test a fixture whose harness advances
 * the engine by a fixed time step.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "testkit/Harness.h"

namespace physics_test {

enum class Body { None, Kinematic, Dynamic };

// A box-collider object; a rigid body as asked.
inline engine::GameObject* MakeBox(const std::string& name, const engine::Vector3& position,
                                   const engine::Vector3& size = engine::Vector3(1), Body body = Body::None,
                                   const engine::Vector3& euler = engine::Vector3(0)) {
    engine::GameObject* o = engine::CreateObject(name);
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    // The size goes to the collider and the transform's scale is left alone, so a test that later
    // scales a unit box by 3 along x gets faces at x = ±1.5.
    o->AddComponent<engine::BoxCollider>()->size = size;
    if (body != Body::None) o->AddComponent<engine::Rigidbody>()->isKinematic = body == Body::Kinematic;
    return o;
}

// One fixed step per frame, so frame counts are step counts.
class PhysicsTest : public ::testing::Test {
public:
    // At 0.02 seconds a step, 150 steps simulate 3 seconds.
    static constexpr float kStep = 0.02f;

protected:
    testkit::Harness h{kStep};
};

}  // namespace physics_test
