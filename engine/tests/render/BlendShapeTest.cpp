/*
 * Checks that blend shape weights are mixed into the mesh a SkinnedMeshRenderer draws, and that
 * the built-in primitive shapes are wound and mapped correctly. The blend tests share a
 * one-triangle mesh: weights go in through the renderer, and MeshForDrawing gives either the
 * shared mesh itself, when the weights are 0, or a separate mixed mesh. Mesh versions show when
 * that mix was rebuilt. The shared mesh must not be altered by mixing.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/mesh/PrimitiveMeshes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "testkit/Harness.h"

namespace {

using namespace engine;

// One triangle with two shapes: "Up" lifts every vertex by 2, "Right" moves vertex 0 by 4.
MeshPtr Triangle() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    m->subMeshes = {{0, 1, 2}};
    BlendShape up{"Up", {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}}, {}, {}};
    BlendShape right{"Right", {{4, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}, {}};
    m->blendShapes = {up, right};
    m->RecalculateBounds();
    return m;
}

// The harness is a member, so it is already built when the constructor body creates the object.
// Each test gets a fresh triangle and a renderer whose weights have not been set.
class BlendShapeTest : public ::testing::Test {
protected:
    BlendShapeTest() {
        renderer = CreateObject("Liquid")->AddComponent<SkinnedMeshRenderer>();
        renderer->sharedMesh = Triangle();
    }
    testkit::Harness harness;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(BlendShapeTest, WeightsFrom0To100MixTheShapesIn) {
    struct Case {
        float up, right;
        Vector3 vertex0;
    };
    const Case cases[] = {{0, 0, {0, 0, 0}},
                          {50, 0, {0, 1, 0}},
                          {100, 0, {0, 2, 0}},
                          {25, 50, {2, 0.5f, 0}},
                          {0, 100, {4, 0, 0}}};
    // A weight is a percentage of the shape's offset, and the offsets add up: 25 of "Up" gives
    // 0.25 * 2 = 0.5 in y, and 50 of "Right" gives 0.5 * 4 = 2 in x.
    for (const Case& c : cases) {
        renderer->SetBlendShapeWeight(0, c.up);
        renderer->SetBlendShapeWeight(1, c.right);
        const MeshPtr drawn = renderer->MeshForDrawing();
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->vertices[0].x, c.vertex0.x, 1e-5f) << c.up << "/" << c.right;
        EXPECT_NEAR(drawn->vertices[0].y, c.vertex0.y, 1e-5f) << c.up << "/" << c.right;
        // With both weights at 0 the shared mesh itself comes back, and that one still has its
        // shapes.
        if (c.up != 0 || c.right != 0) {
            EXPECT_TRUE(drawn->blendShapes.empty()) << "the mix is plain geometry";
        }
        // The highest vertex starts at y = 1 and only "Up" moves it vertically, so a weight of 50
        // puts the top at 2.
        EXPECT_NEAR(drawn->bounds().max().y, 1 + 2 * c.up / 100, 1e-5f) << "bounds follow the shapes";
    }
    EXPECT_EQ(renderer->sharedMesh->vertices[0], Vector3(0)) << "the shared mesh stays as it was";
}

TEST_F(BlendShapeTest, TheMixedMeshChangesOnlyWhenAWeightOrTheSourceDoes) {
    renderer->SetBlendShapeWeight(0, 0);
    EXPECT_EQ(renderer->MeshForDrawing(), renderer->sharedMesh) << "all weights 0: the shared mesh itself";

    renderer->SetBlendShapeWeight(0, 40);
    const MeshPtr first = renderer->MeshForDrawing();
    // Kept as a number, so the later comparisons hold whether the renderer refills the same mesh
    // object or hands out another.
    const std::uint64_t version = first->version();
    EXPECT_EQ(renderer->MeshForDrawing()->version(), version) << "same weights, same mesh";

    renderer->SetBlendShapeWeight(0, 60);
    EXPECT_GT(renderer->MeshForDrawing()->version(), version);
    const std::uint64_t afterWeight = renderer->MeshForDrawing()->version();

    renderer->sharedMesh->vertices[2].z = 3;
    // The vertex is written directly, so MarkChanged has to follow it to announce the edit. The
    // weight stays at 60, which leaves the source as the only reason to rebuild; "Up" has no z
    // part, so the 3 arrives unchanged.
    renderer->sharedMesh->MarkChanged();
    const MeshPtr rebuilt = renderer->MeshForDrawing();
    EXPECT_GT(rebuilt->version(), afterWeight) << "the source changed";
    EXPECT_FLOAT_EQ(rebuilt->vertices[2].z, 3);
}

TEST_F(BlendShapeTest, CopiesMixTheirOwnWeights) {
    renderer->SetBlendShapeWeight(0, 100);
    const MeshPtr original = renderer->MeshForDrawing();
    SkinnedMeshRenderer* copy = Instantiate(*renderer);
    // Half of the 2-unit lift gives 1 on the copy, while the original keeps its full weight and
    // stays at 2.
    copy->SetBlendShapeWeight(0, 50);
    EXPECT_NE(copy->MeshForDrawing(), original);
    EXPECT_FLOAT_EQ(copy->MeshForDrawing()->vertices[0].y, 1);
    EXPECT_FLOAT_EQ(renderer->MeshForDrawing()->vertices[0].y, 2);
}

TEST_F(BlendShapeTest, AShapeBeyondTheMeshIsAnErrorAndChangesNothing) {
    // The mesh has shapes 0 and 1, so 2 is the first index out of range.
    renderer->SetBlendShapeWeight(2, 50);
    EXPECT_EQ(harness.log().Count(LogLevel::Error, "has no blend shape 2 (its mesh has 2)"), 1);
    EXPECT_EQ(renderer->MeshForDrawing(), renderer->sharedMesh);
}

// Every triangle of the shapes the demos and tests use faces outward.
TEST(PrimitiveMeshesTest, FrontFacesPointOutward) {
    struct Case {
        const char* what;
        MeshPtr mesh;
        std::size_t triangles;
    };
    const Case cases[] = {{"cube", CreateCube({1, 2, 3}), 12},
                          {"quad", CreateQuad(2, 1), 2},
                          {"sphere", CreateSphere(0.5f, 8, 4), 8 * 4 * 2 - 16}};
    for (const Case& c : cases) {
        std::string why;
        ASSERT_TRUE(c.mesh->IsValid(&why)) << c.what << ": " << why;
        EXPECT_EQ(c.mesh->TriangleCount(), c.triangles) << c.what;
        const auto& t = c.mesh->subMeshes[0];
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 a = c.mesh->vertices[t[i]], b = c.mesh->vertices[t[i + 1]],
                          d = c.mesh->vertices[t[i + 2]];
            // The cross product's direction depends on the order of the corners, so a triangle
            // wound the wrong way gives a negative dot product below. For the closed shapes, which
            // are centred on the origin, the triangle's own midpoint serves as the outward
            // direction.
            const Vector3 face = glm::cross(b - a, d - a);
            // The quad faces -z, toward a camera looking along +z; the closed shapes away from their centre.
            const Vector3 outward = std::string(c.what) == "quad" ? Vector3(0, 0, -1) : (a + b + d) / 3.0f;
            EXPECT_GT(glm::dot(face, outward), 0) << c.what << " triangle " << i / 3;
            EXPECT_GT(glm::dot(face, c.mesh->normals[t[i]]), 0) << c.what << " normal of triangle " << i / 3;
        }
    }
    // uv (0, 0) at the quad's bottom-left as seen by the camera (x right, y up).
    const MeshPtr quad = CreateQuad(2, 1);
    for (std::size_t i = 0; i < quad->vertices.size(); ++i) {
        EXPECT_EQ(quad->uv[i].x, quad->vertices[i].x > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(quad->uv[i].y, quad->vertices[i].y > 0 ? 1.0f : 0.0f);
    }
}

}  // namespace
