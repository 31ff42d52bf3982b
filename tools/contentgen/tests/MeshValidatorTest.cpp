/*
 * Plants one fault at a time in a sound tetrahedron and checks that the validator names it,
 * alongside meshes it must accept. A table drives most of this: each row edits a fresh copy, and
 * the message looked for must be in the first fault reported, so the order of the validator's
 * checks is part of what is tested. Separate tests cover convexity, open meshes and vertices
 * doubled at a seam.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "TestMeshes.h"
#include "contentgen/MeshValidator.h"
#include "contentgen/Shapes.h"

namespace lather::contentgen {
namespace {

using testing::Tetrahedron;

// One row of the fault table. The plant function changes a mesh in place and should break one
// rule, so that no other message comes first.
struct FaultCase {
    const char* name;
    std::function<void(Mesh&)> plant;
    const char* expected;  // part of the first fault's message
};

TEST(MeshValidator, AcceptsAClosedOutwardMesh) {
    EXPECT_TRUE(MeshValidator::Validate(Tetrahedron()).empty());
    // Closure alone cannot tell outward from inward faces; the sign of the volume can, and it must
    // be positive here.
    EXPECT_GT(MeshValidator::SignedVolume(Tetrahedron(), Tetrahedron().positions), 0.0);
}

TEST(MeshValidator, AcceptsSeparateClosedPieces) {
    // Knives and items are several closed parts in one mesh.
    Mesh two = Tetrahedron();
    // Closure is a matter of edges, not of being connected, so a second piece 5 units away adds no
    // fault.
    two.Append(Tetrahedron({5, 0, 0}));
    EXPECT_TRUE(MeshValidator::Validate(two).empty());
}

TEST(MeshValidator, NamesEachPlantedFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FaultCase cases[] = {
        {"missing triangle", [](Mesh& m) { m.subMeshes[0].indices.resize(9); }, "open"},
        {"one triangle flipped",
         [](Mesh& m) { std::swap(m.subMeshes[0].indices[1], m.subMeshes[0].indices[2]); }, "same direction"},
        {"face repeated",
         [](Mesh& m) {
             // Appends the first triangle again. Its three edges are then used twice in the same
             // direction, which a consistently wound closed surface never does.
             for (int k = 0; k < 3; ++k)
                 m.subMeshes[0].indices.push_back(m.subMeshes[0].indices[static_cast<size_t>(k)]);
         },
         "same direction"},
        {"all faces inward",
         [](Mesh& m) {
             // Swapping two corners reverses a triangle. With all of them reversed, neighbours
             // still agree with each other, so the edge checks find nothing.
             for (size_t t = 0; t < m.subMeshes[0].indices.size(); t += 3)
                 std::swap(m.subMeshes[0].indices[t + 1], m.subMeshes[0].indices[t + 2]);
             m.Finish();  // normals follow the faces, so only the volume gives it away
         },
         "non-positive volume"},
        {"normal flipped", [](Mesh& m) { m.normals[2] = -m.normals[2]; }, "normal points into the surface"},
        {"position not finite", [nan](Mesh& m) { m.positions[1].y = nan; }, "non-finite"},
        {"uv not finite", [nan](Mesh& m) { m.uvs[3].x = nan; }, "non-finite"},
        {"index out of range", [](Mesh& m) { m.subMeshes[0].indices[4] = 17; }, "out of range"},
        {"index count", [](Mesh& m) { m.subMeshes[0].indices.push_back(0); }, "multiple of 3"},
        {"collapsed vertex", [](Mesh& m) { m.positions[3] = m.positions[0]; }, "degenerate"},
        {"normal too long", [](Mesh& m) { m.normals[0] *= 2.0f; }, "normal is not unit length"},
        {"tangent along the normal", [](Mesh& m) { m.tangents[1] = glm::vec4(m.normals[1], 1.0f); },
         "not perpendicular"},
        {"tangent handedness", [](Mesh& m) { m.tangents[1].w = 0.5f; }, "tangent w"},
        {"normals missing", [](Mesh& m) { m.normals.pop_back(); }, "attribute counts"},
        {"empty sub-mesh", [](Mesh& m) { m.EnsureSubMesh(1, "inner"); }, "sub-mesh 1 is empty"},
        {"no vertices", [](Mesh& m) { m = Mesh(); }, "no vertices"},
        {"blend shape short",
         [](Mesh& m) {
             // One delta where the mesh has four vertices; applying such a shape would read past
             // its end.
             m.morphTargets.push_back({"Fill", {glm::vec3(0)}, {glm::vec3(0)}});
         },
         "blend shape Fill has the wrong vertex count"},
        {"blend shape not finite",
         [nan](Mesh& m) {
             // Both arrays have the right length of four, so the count check passes and only the
             // value planted below can be at fault.
             MorphTarget t{"Fill", std::vector<glm::vec3>(4, glm::vec3(0)),
                           std::vector<glm::vec3>(4, glm::vec3(0))};
             t.positionDeltas[2].z = nan;
             m.morphTargets.push_back(t);
         },
         "non-finite delta"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mesh for each row keeps one planted fault from leaking into the next.
        Mesh mesh = Tetrahedron();
        c.plant(mesh);
        const std::vector<std::string> faults = MeshValidator::Validate(mesh);
        // Must be fatal, since front() on an empty vector is undefined.
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }
}

TEST(MeshValidator, TellsConvexFromDented) {
    // CheckConvex returns an empty string for a convex mesh and a message otherwise; the second
    // argument is the tolerance for points in front of a face plane.
    EXPECT_EQ(MeshValidator::CheckConvex(Tetrahedron(), 1e-5f), "");
    // Two tetrahedra side by side: each is convex, together they are not.
    Mesh two = Tetrahedron();
    two.Append(Tetrahedron({5, 0, 0}));
    EXPECT_NE(MeshValidator::CheckConvex(two, 1e-3f).find("not convex"), std::string::npos);
    // A ball with one point pushed in: the faces around the dent lean so that points beyond them
    // stand in front of their planes.
    Mesh ball = shapes::Ellipsoid(glm::vec3(1.0f), 16, 8);
    // The untouched ball has to pass first, otherwise the failure below could come from its facets
    // and not from the dent.
    EXPECT_EQ(MeshValidator::CheckConvex(ball, 1e-4f), "");
    ball.positions[40] *= 0.7f;
    EXPECT_NE(MeshValidator::CheckConvex(ball, 1e-3f).find("not convex"), std::string::npos);
}

TEST(MeshValidator, OpenMeshesPassWhenClosingIsNotRequired) {
    Mesh open = Tetrahedron();
    // The same cut that the fault table expects to be reported as open under the default options.
    open.subMeshes[0].indices.resize(9);
    MeshValidator::Options options;
    options.requireClosed = false;
    EXPECT_TRUE(MeshValidator::Validate(open, options).empty());
}

TEST(MeshValidator, WeldsSeamVerticesBeforeTestingClosure) {
    // The same corner twice (a UV seam) must not read as a hole.
    Mesh seam = Tetrahedron();
    // Same position, different UV, so only a comparison by position can recognise the two as one
    // corner.
    const uint32_t copy = seam.AddVertex(seam.positions[0], {0.9f, 0.9f});
    // Normal and tangent are added by hand to keep the attribute arrays equally long; otherwise
    // the mismatch in counts would be reported.
    seam.normals.push_back(seam.normals[0]);
    seam.tangents.push_back(seam.tangents[0]);
    // Only this triangle moves to the copy. Compared by index, its edges at that corner would have
    // lost their partners.
    seam.subMeshes[0].indices[0] = copy;
    EXPECT_TRUE(MeshValidator::Validate(seam).empty());
}

}  // namespace
}  // namespace lather::contentgen
