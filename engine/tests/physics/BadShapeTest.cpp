// Shapes the physics library cannot build: a point that is not a number, or one absurdly far away.
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "physics/BlockMesh.h"
#include "physics/PhysicsTestUtil.h"

namespace {

using namespace physics_test;
using engine::Vector3;

struct BadPoint {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    Vector3 point;
};

// Test names show the case, not its bytes.
void PrintTo(const BadPoint& c, std::ostream* os) {
    *os << c.name;
}

// The last point is finite, so a check for NaN and infinity alone would let it through, yet its
// square, 1e60, overflows a float.
const BadPoint kBadPoints[] = {
    {"NotANumber", Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)},
    {"Infinite", Vector3(0, std::numeric_limits<float>::infinity(), 0)},
    {"FarAway", Vector3(0, 0, -1e30f)},
};

class BadShape : public PhysicsTest, public ::testing::WithParamInterface<BadPoint> {};

// Such a point used to reach Bullet's hull building, which crashed or hung on it.
TEST_P(BadShape, ADynamicHullWithTheBadVertexCollidesAsNothingAndSaysWhy) {
    engine::MeshPtr mesh = BoxMesh(Vector3(0), Vector3(0.5f));
    // Vertex 3 is the last corner of the mesh's first face, (0.5, 0.5, 0.5) before this line. The
    // error expected below must name this index.
    mesh->vertices[3] = GetParam().point;
    mesh->name = "BadBlock";
    engine::GameObject* block = engine::CreateObject("Block");
    auto* collider = block->AddComponent<engine::MeshCollider>();
    collider->sharedMesh = mesh;
    collider->convex = true;
    block->AddComponent<engine::Rigidbody>();
    engine::GameObject* floor = MakeBox("Floor", Vector3(0, -2, 0), Vector3(10, 1, 10));

    engine::LogCapture log;
    for (int i = 0; i < 30; ++i) h.Step();
    // Exactly one message over thirty steps: the collider is not reported again each frame.
    EXPECT_EQ(
        log.Count(engine::LogLevel::Error, "The mesh collider on 'Block': vertex 3 of its mesh 'BadBlock'"),
        1);
    std::vector<engine::Collider*> hits;
    engine::PhysicsWorld::Get().OverlapBox(Vector3(0, -2, 0), Vector3(1), engine::Quaternion(1, 0, 0, 0),
                                           hits);
    // A single hit means both that the floor is still found and that the block has no shape in the
    // world.
    ASSERT_EQ(hits.size(), 1u) << "the world goes on working";
    EXPECT_EQ(&hits[0]->gameObject(), floor);
}

TEST_P(BadShape, ABoxOfThatSizeCollidesAsNothingAndSaysWhy) {
    const Vector3 p = GetParam().point;
    // The absolute value keeps the far point a huge size, about 1e30, instead of a negative one;
    // NaN and infinity pass through it.
    engine::GameObject* box = MakeBox("Crate", Vector3(0), Vector3(1, 1, 1) + glm::abs(p), Body::Dynamic);
    engine::LogCapture log;
    for (int i = 0; i < 10; ++i) h.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "The box collider on 'Crate'"), 1);
    // NaN is unequal to itself, so comparing the position with itself fails if any coordinate is
    // NaN.
    EXPECT_TRUE(box->transform().position() == box->transform().position()) << "no NaN reaches the object";
}

INSTANTIATE_TEST_SUITE_P(Points, BadShape, ::testing::ValuesIn(kBadPoints),
                         [](const auto& info) { return info.param.name; });

}  // namespace
