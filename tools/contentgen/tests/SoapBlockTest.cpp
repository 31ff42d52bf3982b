#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "TestMeshes.h"
#include "contentgen/CuttingGrid.h"
#include "contentgen/MeshValidator.h"
#include "contentgen/SoapBuilder.h"
#include "contentgen/SoapLibrary.h"

namespace lather::contentgen {
namespace {

struct PlaneCase {
    int slices;
    int axis;
    glm::vec3 origin;
    glm::vec3 size;
    std::vector<float> expected;
};

TEST(CuttingGrid, LaysPlanesLikeTheCutter) {
    const PlaneCase cases[] = {
        {4, 0, {0, 0, 0}, {4, 2, 2}, {-1, 0, 1}},          // columns from -x
        {4, 1, {0, 0, 0}, {4, 2, 2}, {0.5f, 0, -0.5f}},    // layers from the top down
        {2, 2, {0, 0, 1}, {1, 1, 3}, {1}},                 // rows around a block's own origin
        {3, 1, {0, 5, 0}, {1, 3, 1}, {5.5f, 4.5f}},
        {1, 0, {0, 0, 0}, {4, 4, 4}, {}},                  // one slice: no plane
        {0, 2, {0, 0, 0}, {4, 4, 4}, {}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slices << " slices on axis " << c.axis);
        CuttingGrid grid(c.axis == 0 ? c.slices : 1, c.axis == 1 ? c.slices : 1, c.axis == 2 ? c.slices : 1);
        const std::vector<float> planes = grid.Planes(c.axis, c.origin, c.size);
        ASSERT_EQ(planes.size(), c.expected.size());
        for (size_t i = 0; i < planes.size(); ++i) EXPECT_NEAR(planes[i], c.expected[i], 1e-6f);
    }
}

TEST(CuttingGrid, FindsAVertexOnAPlane) {
    // The tetrahedron spans [-1, 1]; a 4-slice grid has planes at -0.5, 0 and 0.5 on each axis.
    Mesh mesh = testing::Tetrahedron();
    const CuttingGrid grid(4, 4, 4);
    EXPECT_FALSE(grid.FindVertexOnPlane(mesh, 1e-3f).has_value());
    EXPECT_NEAR(grid.MinimumClearance(mesh), 0.5f, 1e-6f);

    mesh.positions.push_back({0.3f, 0.5f + 2e-4f, 0.2f});  // close under a layer plane
    const auto hit = grid.FindVertexOnPlane(mesh, 1e-3f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->vertex, 4u);
    EXPECT_EQ(hit->axis, 1);
    EXPECT_EQ(hit->plane, 0);  // the topmost layer plane
    EXPECT_FALSE(grid.FindVertexOnPlane(mesh, 1e-4f).has_value());
}

// Every soap the game cuts: closed, two material slots, centred, and clear of its grid, so that every
// cut of the cutter splits triangles and gets its cap.
TEST(SoapBlocks, AreClosedAndClearOfTheirCuttingGrid) {
    std::vector<ModelAsset> soaps;
    std::string error;
    ASSERT_TRUE(BuildSoaps(soaps, error)) << error;
    ASSERT_FALSE(soaps.empty());
    for (const ModelAsset& soap : soaps) {
        SCOPED_TRACE(soap.name);
        const std::vector<std::string> faults = MeshValidator::Validate(soap.mesh);
        EXPECT_TRUE(faults.empty()) << faults.front();
        ASSERT_TRUE(soap.grid.has_value());
        const auto onPlane = soap.grid->FindVertexOnPlane(soap.mesh, 1e-3f);
        EXPECT_FALSE(onPlane.has_value()) << "vertex " << onPlane->vertex << " on plane " << onPlane->plane << " of axis " << onPlane->axis;
        EXPECT_GE(soap.grid->MinimumClearance(soap.mesh), 0.006f);
        // The slicer caps each cut with its convex hull: a soap must be convex for its cells to close.
        EXPECT_EQ(MeshValidator::CheckConvex(soap.mesh, 1e-4f), "");
        EXPECT_LT(glm::length(soap.mesh.ComputeBounds().Centre()), 1e-4f);

        ASSERT_EQ(soap.mesh.subMeshes.size(), 2u);
        EXPECT_EQ(soap.mesh.subMeshes[0].name, "surface");
        EXPECT_EQ(soap.mesh.subMeshes[1].name, "inner");
        ASSERT_EQ(soap.materials.size(), 2u);
        // The cut-face slot is the flat bottom, facing down.
        const float bottom = soap.mesh.ComputeBounds().min.y;
        for (uint32_t i : soap.mesh.subMeshes[1].indices) {
            EXPECT_NEAR(soap.mesh.positions[i].y, bottom, 1e-5f);
            EXPECT_LT(soap.mesh.normals[i].y, -0.99f);
        }
    }
}

// The texture runs over the soap near its design scale everywhere: a band of triangles whose
// corners come from two different mappings squeezes the whole texture into a few pixels and shows
// as streaks (the join of the top's planar mapping with the sides' did, along the top's rounding).
TEST(SoapBlocks, TheSurfaceTextureIsNeverSqueezed) {
    std::vector<ModelAsset> soaps;
    std::string error;
    ASSERT_TRUE(BuildSoaps(soaps, error)) << error;
    const float perWorldUnit = 1.0f / SoapDesign{}.textureWorldSize;
    for (const ModelAsset& soap : soaps) {
        SCOPED_TRACE(soap.name);
        const Mesh& mesh = soap.mesh;
        const std::vector<uint32_t>& surface = mesh.subMeshes[0].indices;
        float worst = 0;
        for (std::size_t t = 0; t + 2 < surface.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const uint32_t a = surface[t + e], b = surface[t + (e + 1) % 3];
                const float world = glm::length(mesh.positions[a] - mesh.positions[b]);
                if (world < 1e-4f) continue;
                worst = std::max(worst, glm::length(mesh.uvs[a] - mesh.uvs[b]) / world);
            }
        }
        // Round a tight corner the bevel's inset rings carry the outline's spacing and run up to ten
        // times denser; a band between two mappings ran 35 to 95 times.
        EXPECT_LT(worst, 12.0f * perWorldUnit) << "texture repeats per world unit along some edge";
    }
}

TEST(SoapBlocks, EveryGridStaysClearWhenTheCountsChange) {
    // The nudging must work for any grid the designer sets, not only the shipped ones.
    for (const SoapDesign& shipped : SoapDesigns()) {
        for (const CuttingGrid grid : {CuttingGrid(2, 2, 2), CuttingGrid(3, 5, 3), CuttingGrid(6, 3, 7)}) {
            SoapDesign design = shipped;
            design.grid = grid;
            SCOPED_TRACE(design.name + " " + grid.Describe());
            Mesh mesh;
            std::string error;
            ASSERT_TRUE(SoapBuilder::Build(design, mesh, error)) << error;
            EXPECT_FALSE(grid.FindVertexOnPlane(mesh, 1e-3f).has_value());
            EXPECT_TRUE(MeshValidator::Validate(mesh).empty());
            EXPECT_EQ(MeshValidator::CheckConvex(mesh, 0.035f), "");
        }
    }
}

TEST(SoapBlocks, RefusesRoundingDeeperThanTheOutlineCurve) {
    SoapDesign design;
    design.name = "soap_sharp";
    design.outline = Outline::RoundedRect(2.0f, 1.0f, 0.1f);
    design.bevel = 0.3f;
    Mesh mesh;
    std::string error;
    EXPECT_FALSE(SoapBuilder::Build(design, mesh, error));
    EXPECT_NE(error.find("soap_sharp"), std::string::npos) << error;
    EXPECT_NE(error.find("fold"), std::string::npos) << error;
}

}  // namespace
}  // namespace lather::contentgen
