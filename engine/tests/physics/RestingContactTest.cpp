#include <cmath>
#include <string>

#include "BlockMesh.h"
#include "PhysicsTestUtil.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

using RestingContactTest = PhysicsTest;

enum class Ground { ConvexMesh, ConcaveMesh, Box };

const char* NameOf(Ground g) {
    switch (g) {
        case Ground::ConvexMesh:
            return "convex mesh";
        case Ground::ConcaveMesh:
            return "concave mesh";
        case Ground::Box:
            return "box collider";
    }
    return "?";
}

// A static soap block of `size` centred over the origin with its top face at y = 1, its object
// scaled by `scale`. The mesh's vertices are placed so that its own origin need not be its centre;
// its faces are split into `divisions` × `divisions` quads.
GameObject* MakeBlock(Ground ground, const Vector3& size, const Vector3& meshCenter, const Vector3& scale,
                      int divisions) {
    GameObject* block = CreateObject("Block");
    block->transform().SetLocalScale(scale);
    const Vector3 half = size * 0.5f / scale;
    // Top at y = 1 in the world.
    block->transform().SetPosition(Vector3(0, 1.0f - (meshCenter.y + half.y) * scale.y, 0) -
                                   Vector3(meshCenter.x, 0, meshCenter.z) * scale);
    if (ground == Ground::Box) {
        auto* box = block->AddComponent<BoxCollider>();
        box->center = meshCenter;
        box->size = half * 2.0f;
    } else {
        block->AddComponent<MeshFilter>()->sharedMesh = BoxMesh(meshCenter, half, divisions);
        block->AddComponent<MeshCollider>()->convex = ground == Ground::ConvexMesh;
    }
    return block;
}

struct Drop {
    Ground ground;
    Vector3 blockSize;
    Vector3 meshCenter;  // where the block's vertices are centred, in its own space
    Vector3 blockScale;
    Vector3 boxSize;   // the dropped box
    float dropHeight;  // of the box's underside above the block
    int divisions = 1;
};

std::string Describe(const Drop& d) {
    return std::string(NameOf(d.ground)) + " block " + std::to_string(d.blockSize.x) + " x " +
           std::to_string(d.blockSize.y) + " x " + std::to_string(d.blockSize.z) + ", scale " +
           std::to_string(d.blockScale.x) + ", mesh centre y " + std::to_string(d.meshCenter.y) + ", box " +
           std::to_string(d.boxSize.x) + " x " + std::to_string(d.boxSize.y) + " x " +
           std::to_string(d.boxSize.z) + ", faces split " + std::to_string(d.divisions) + " ways";
}

// A box dropped onto a block comes to rest on its top face: its underside at y = 1, within what
// Bullet lets resting contacts sink.
TEST_F(RestingContactTest, DroppedBoxRestsOnTheBlocksTopFace) {
    constexpr float kAllowedSink = 0.01f;
    const Vector3 soap{3, 2, 3};
    const Vector3 one{1};
    // clang-format off
    const Drop cases[] = {
        // The cutting scenes' case: a 0.4 box from y 1.3 onto a 3 x 2 x 3 block.
        {Ground::ConvexMesh,  soap, {0, 0, 0}, one, Vector3(0.4f), 0.1f},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, Vector3(0.4f), 0.1f},
        {Ground::Box,         soap, {0, 0, 0}, one, Vector3(0.4f), 0.1f},
        // A thin cut cell, thinner than Bullet's default margin.
        {Ground::ConvexMesh,  soap, {0, 0, 0}, one, {0.6f, 0.06f, 0.6f}, 0.5f},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, {0.6f, 0.06f, 0.6f}, 0.5f},
        {Ground::Box,         soap, {0, 0, 0}, one, {0.6f, 0.06f, 0.6f}, 0.5f},
        // A unit box, and a small one from higher up.
        {Ground::ConvexMesh,  soap, {0, 0, 0}, one, Vector3(1), 0.3f},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, Vector3(1), 0.3f},
        {Ground::ConvexMesh,  soap, {0, 0, 0}, one, Vector3(0.1f), 2.0f},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, Vector3(0.1f), 2.0f},
        // A thin block: the hull's own margin must not lift or sink what rests on it.
        {Ground::ConvexMesh,  {3, 0.05f, 3}, {0, 0, 0}, one, Vector3(0.4f), 0.1f},
        {Ground::Box,         {3, 0.05f, 3}, {0, 0, 0}, one, Vector3(0.4f), 0.1f},
        // A scaled block, and a mesh whose vertices sit away from its object's origin.
        {Ground::ConvexMesh,  soap, {0, 0, 0}, {2, 0.5f, 2}, Vector3(0.4f), 0.1f},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, {2, 0.5f, 2}, Vector3(0.4f), 0.1f},
        {Ground::ConvexMesh,  soap, {0.5f, 1, -0.5f}, one, Vector3(0.4f), 0.1f},
        {Ground::ConcaveMesh, soap, {0.5f, 1, -0.5f}, one, Vector3(0.4f), 0.1f},
        {Ground::Box,         soap, {0.5f, 1, -0.5f}, one, Vector3(0.4f), 0.1f},
        {Ground::ConvexMesh,  soap, {0.5f, 1, -0.5f}, {2, 0.5f, 2}, Vector3(0.4f), 0.1f},
        // Faces split into many triangles: the box lands across their edges.
        {Ground::ConvexMesh,  soap, {0, 0, 0}, one, Vector3(0.4f), 0.1f, 3},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, Vector3(0.4f), 0.1f, 3},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, {0.6f, 0.06f, 0.6f}, 0.5f, 6},
        {Ground::ConcaveMesh, soap, {0, 0, 0}, one, Vector3(0.1f), 2.0f, 6},
    };
    // clang-format on
    for (const Drop& d : cases) {
        testkit::Harness local(kStep);
        Physics::SetGravity({0, -40, 0});
        MakeBlock(d.ground, d.blockSize, d.meshCenter, d.blockScale, d.divisions);
        const float restY = 1.0f + d.boxSize.y * 0.5f;
        // Across the top face's diagonal, where its two triangles meet.
        const Vector3 dropAt{0.15f, restY + d.dropHeight, -0.05f};
        GameObject* box = MakeBox("Cell", dropAt, d.boxSize, Body::Dynamic);
        local.StepSeconds(3);
        const Vector3 p = box->transform().position();
        EXPECT_NEAR(p.y, restY, kAllowedSink) << Describe(d);
        // Straight down and no further: an edge between triangles must not push it aside.
        EXPECT_NEAR(p.x, dropAt.x, 0.01f) << Describe(d);
        EXPECT_NEAR(p.z, dropAt.z, 0.01f) << Describe(d);
    }
}

}  // namespace
