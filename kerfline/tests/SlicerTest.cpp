// The mesh slicer on small hand-made meshes: a unit box above all.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>

#include "AllocationCounter.h"
#include "TestMeshes.h"
#include "kerfline/Slicer.h"

namespace {

using namespace Kerfline;
using KerflineTest::Box;
using KerflineTest::OwnedMesh;

// Cuts a small box, and variants of it with altered submeshes, attributes or indices, and checks
// the two hulls, the cap and the reported status. The usual call is Slicer::Slice with kMiddle,
// the upward plane y = 0, and kWhole, the full 0..1 texture square for the cap; the number after
// it picks the submesh the cap should join. The form that also takes a SliceWorkspace is run
// several times on the same hull and workspace to check that storage is reused. The last test cuts
// nothing and checks how LocalPlane carries a world plane into an object's own space.
const TextureRegion kWhole(0, 0, 1, 1);
const Plane kMiddle(glm::vec3(0.0f), glm::vec3(0, 1, 0));

// The unnormalised cross product of two edges: its direction follows the winding, its length is
// twice the area. Callers use just the sign of a component. `triangle` counts triangles within
// `idx`, so triangle 14 starts at index 42.
glm::vec3 Facing(const HullMesh& mesh, const std::vector<std::uint32_t>& idx, std::size_t triangle) {
    const glm::vec3 a = mesh.positions[idx[3 * triangle]];
    const glm::vec3 b = mesh.positions[idx[3 * triangle + 1]];
    const glm::vec3 c = mesh.positions[idx[3 * triangle + 2]];
    return glm::cross(b - a, c - a);
}

struct BoxCutCase {
    const char* name;
    // Handed to Slice as the cap's submesh. The box has one submesh, so 0 merges, while 1 and 7
    // both append at position 1: no empty submeshes are put in to reach 7.
    std::uint32_t crossIndex;
    std::size_t submeshCount;
    // Where the cap's six indices end up.
    std::size_t capSubmesh;
    // Counted in indices, not triangles, and a multiple of 3: 42 means the cap starts at triangle
    // 14.
    std::size_t capOffset;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const BoxCutCase& c, std::ostream* os) {
    *os << c.name;
}

class BoxCutThroughTheMiddle : public ::testing::TestWithParam<BoxCutCase> {};

// Each side of the box is two triangles, one with two corners above the plane and one with a
// single corner there. They give 2 + 1 pieces per hull, so four sides give 12; with the 2
// triangles of the top or bottom that is 14, or 42 vertices. The cap adds 6.
TEST_P(BoxCutThroughTheMiddle, GivesTwoCappedHulls) {
    const BoxCutCase& c = GetParam();
    OwnedMesh box = Box();
    SlicedHull hull;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, c.crossIndex, hull).isCut());

    for (const bool upper : {true, false}) {
        SCOPED_TRACE(upper ? "upper" : "lower");
        const HullMesh* mesh = upper ? hull.upperHull() : hull.lowerHull();
        ASSERT_NE(mesh, nullptr);
        // 4 whole triangles of the top or bottom and 10 pieces of the 8 split sides, then the cap.
        EXPECT_EQ(mesh->positions.size(), 48u);
        EXPECT_EQ(mesh->uvs.size(), 48u);
        EXPECT_EQ(mesh->normals.size(), 48u);
        EXPECT_EQ(mesh->tangents.size(), 48u);
        EXPECT_EQ(mesh->capTriangleCount, 2u);
        ASSERT_EQ(mesh->submeshes.size(), c.submeshCount);
        const auto& capIndices = mesh->submeshes[c.capSubmesh];
        // Fatal on mismatch, because the loop below reads triangles from capOffset up to the end
        // of this list.
        ASSERT_EQ(capIndices.size(), c.capOffset + 6);
        std::size_t indexCount = 0;
        for (const auto& s : mesh->submeshes) {
            indexCount += s.size();
        }
        EXPECT_EQ(indexCount, 48u);

        // The cap closes the cut, so it faces away from its own half: down for the upper hull, up
        // for the lower.
        const float outward = upper ? -1.0f : 1.0f;
        for (std::size_t t = c.capOffset / 3; t < capIndices.size() / 3; ++t) {
            EXPECT_GT(outward * Facing(*mesh, capIndices, t).y, 0.0f) << "cap triangle " << t;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(mesh->normals[capIndices[3 * t + static_cast<std::size_t>(k)]],
                          glm::vec3(0, outward, 0));
                EXPECT_FLOAT_EQ(mesh->positions[capIndices[3 * t + static_cast<std::size_t>(k)]].y, 0.0f);
            }
        }
        // Every side triangle keeps facing out of the box.
        for (std::size_t t = 0; t < 14; ++t) {
            // Positions are read directly, without the index list. This works because the hull
            // stores three unshared vertices per triangle, with the cap's six after the first 42.
            const glm::vec3 centre =
                (mesh->positions[3 * t] + mesh->positions[3 * t + 1] + mesh->positions[3 * t + 2]) / 3.0f;
            const glm::vec3 facing = glm::cross(mesh->positions[3 * t + 1] - mesh->positions[3 * t],
                                                mesh->positions[3 * t + 2] - mesh->positions[3 * t]);
            // The point at height ±0.25 is the middle of the half box. The half is convex, so a
            // triangle faces outward exactly when its normal points away from that inner point.
            EXPECT_GT(glm::dot(facing, centre - glm::vec3(0.0f, upper ? 0.25f : -0.25f, 0.0f)), 0.0f);
            // For the upper hull this reduces to centre.y >= 0, for the lower to centre.y <= 0.
            EXPECT_GE(outward * -centre.y, 0.0f) << "triangle on the wrong side";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kerfline, BoxCutThroughTheMiddle,
                         ::testing::Values(
                             // The cut face's material is not among the box's: the cap is a new submesh.
                             BoxCutCase{"CapAsNewSubmesh", 1, 2, 1, 0},
                             BoxCutCase{"CapBeyondTheSubmeshes", 7, 2, 1, 0},
                             // It is the box's own material: the cap joins that submesh at its end.
                             BoxCutCase{"CapMergedIntoSubmesh", 0, 1, 0, 42}),
                         [](const ::testing::TestParamInfo<BoxCutCase>& info) {
                             return std::string(info.param.name);
                         });

// The region is smaller than the full square and off centre, so a cap that ignored it and used
// 0..1 would fail.
TEST(Slicer, CapTextureFillsTheRegionAndTangentsLieInThePlane) {
    OwnedMesh box = Box();
    const TextureRegion region(0.25f, 0.5f, 0.75f, 1.0f);
    SlicedHull hull;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, region, 1, hull).isCut());
    const HullMesh& lower = *hull.lowerHull();
    // Started inverted, at the far ends of the 0..1 range, so the first vertex replaces both
    // bounds.
    glm::vec2 lo(1.0f), hi(0.0f);
    for (std::uint32_t i : lower.submeshes[1]) {
        lo = glm::min(lo, lower.uvs[i]);
        hi = glm::max(hi, lower.uvs[i]);
        // The plane's normal is the y axis, so a tangent lying in the plane has no y part.
        EXPECT_NEAR(lower.tangents[i].y, 0.0f, 1e-6f);
        EXPECT_NEAR(glm::length(glm::vec3(lower.tangents[i])), 1.0f, 1e-5f);
    }
    // Exact equality: the extreme cap vertices must land on the region's borders, neither inside
    // nor beyond them.
    EXPECT_EQ(lo, region.start());
    EXPECT_EQ(hi, region.end());
}

struct NoCutCase {
    const char* name;
    Plane plane;
};

void PrintTo(const NoCutCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanesThatDoNotCut : public ::testing::TestWithParam<NoCutCase> {};

// Runs both forms of Slice on each plane. A miss is a normal outcome, so it must be told apart
// from an error as well as from a cut.
TEST_P(PlanesThatDoNotCut, GiveNone) {
    OwnedMesh box = Box();
    SlicedHull out;
    SliceWorkspace ws;
    const SliceResult result = Slicer::Slice(box.View(), GetParam().plane, kWhole, 1, out, ws);
    EXPECT_EQ(result.status, SliceResult::Status::NotCut);
    EXPECT_FALSE(result.isError());
    EXPECT_EQ(out.upperHull(), nullptr);
    EXPECT_EQ(out.lowerHull(), nullptr);
    // The plain form reports the same, and leaves its hulls empty too.
    SlicedHull plain;
    EXPECT_EQ(Slicer::Slice(box.View(), GetParam().plane, kWhole, 1, plain).status,
              SliceResult::Status::NotCut);
    EXPECT_EQ(plain.upperHull(), nullptr);
}

// A plane cuts only if both sides receive triangles. In TouchesAnEdge the edge x = y = 0.5 lies on
// the plane and the other corners are below it, so the whole box goes to one side. A zero normal
// must end as a miss too.
INSTANTIATE_TEST_SUITE_P(
    Kerfline, PlanesThatDoNotCut,
    ::testing::Values(
        NoCutCase{"Above", Plane(glm::vec3(0, 2, 0), glm::vec3(0, 1, 0))},
        NoCutCase{"Below", Plane(glm::vec3(0, -2, 0), glm::vec3(0, 1, 0))},
        // The bottom face lies in the plane and counts as upper, like the rest.
        NoCutCase{"ContainsBottomFacingIn", Plane(glm::vec3(0, -0.5f, 0), glm::vec3(0, 1, 0))},
        NoCutCase{"TouchesAnEdge", Plane(glm::vec3(0.5f, 0.5f, 0), glm::normalize(glm::vec3(1, 1, 0)))},
        NoCutCase{"ZeroNormal", Slicer::LocalPlane(glm::mat4(1.0f), glm::vec3(0.0f), glm::vec3(0.0f))}),
    [](const ::testing::TestParamInfo<NoCutCase>& info) { return std::string(info.param.name); });

// The top's two triangles lie in the plane and count as upper. The side triangles have corners on
// or below it and go whole to the lower hull with the bottom, which makes 8 + 2 = 10. No triangle
// is crossed, so there are no points to build a cap from and no cap submesh is added.
TEST(Slicer, PlaneContainingTheTopFaceSplitsItOffWithoutACap) {
    OwnedMesh box = Box();
    SlicedHull hull;
    ASSERT_TRUE(
        Slicer::Slice(box.View(), Plane(glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0)), kWhole, 1, hull).isCut());
    EXPECT_EQ(hull.upperHull()->TriangleCount(), 2u);
    EXPECT_EQ(hull.lowerHull()->TriangleCount(), 10u);
    EXPECT_EQ(hull.upperHull()->capTriangleCount, 0u);
    EXPECT_EQ(hull.lowerHull()->submeshes.size(), 1u);
    for (const glm::vec3& p : hull.upperHull()->positions) {
        EXPECT_FLOAT_EQ(p.y, 0.5f);
    }
}

TEST(Slicer, AttributesFollowTheFirstSubmesh) {
    // The first submesh has no triangles, so it reports no attributes, and the hulls carry none.
    OwnedMesh box = Box();
    // Moves the box's triangles to submesh 1, so the cap's new submesh is 2.
    box.submeshes.insert(box.submeshes.begin(), std::vector<std::uint32_t>{});
    SlicedHull hull;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, 2, hull).isCut());
    const HullMesh& upper = *hull.upperHull();
    EXPECT_EQ(upper.positions.size(), 48u);
    EXPECT_TRUE(upper.uvs.empty());
    EXPECT_TRUE(upper.normals.empty());
    EXPECT_TRUE(upper.tangents.empty());
    // The empty submesh keeps its place in the hull; dropping it would shift the numbers of the
    // later ones.
    ASSERT_EQ(upper.submeshes.size(), 3u);
    EXPECT_TRUE(upper.submeshes[0].empty());
    EXPECT_EQ(upper.submeshes[1].size(), 42u);
    EXPECT_EQ(upper.submeshes[2].size(), 6u);
}

// Each attribute is judged by itself: losing the texture coordinates and tangents must not cost
// the hull its normals.
TEST(Slicer, MissingAttributesStayMissing) {
    OwnedMesh box = Box();
    box.uvs.clear();
    box.tangents.pop_back();  // shorter than the positions: not present
    SlicedHull hull;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, 1, hull).isCut());
    for (const HullMesh* mesh : {hull.upperHull(), hull.lowerHull()}) {
        EXPECT_TRUE(mesh->uvs.empty());
        EXPECT_TRUE(mesh->tangents.empty());
        EXPECT_EQ(mesh->normals.size(), mesh->positions.size());
    }
}

TEST(Slicer, TwoSubmeshesKeepTheirOwnTriangles) {
    // The box's top and bottom faces in one submesh, its sides in another.
    OwnedMesh box = Box();
    std::vector<std::uint32_t> all = box.submeshes[0];
    // Relies on Box listing the top and bottom first: 4 triangles, 12 indices.
    box.submeshes = {std::vector<std::uint32_t>(all.begin(), all.begin() + 12),
                     std::vector<std::uint32_t>(all.begin() + 12, all.end())};
    SlicedHull hull;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, 2, hull).isCut());
    const HullMesh& upper = *hull.upperHull();
    ASSERT_EQ(upper.submeshes.size(), 3u);
    EXPECT_EQ(upper.submeshes[0].size(), 6u);   // the top face, whole
    EXPECT_EQ(upper.submeshes[1].size(), 36u);  // 12 pieces of the 8 sides
    EXPECT_EQ(upper.submeshes[2].size(), 6u);
    // Vertices are laid out in submesh order, so the indices simply count up.
    for (std::uint32_t i = 0; i < 42; ++i) {
        EXPECT_EQ(i < 6 ? upper.submeshes[0][i] : upper.submeshes[1][i - 6], i);
    }
}

// A welded hull keeps each submesh's triangles in its own index list, in order, also where the
// pieces of one submesh's last split triangle and the next one's first follow each other: the same
// triangles as the unwelded cut, wherever the submeshes are split.
TEST(Slicer, WeldedSubmeshesKeepTheirOwnPieces) {
    for (std::ptrdiff_t split = 3; split < 36; split += 3) {
        SCOPED_TRACE(testing::Message() << "submesh 1 from index " << split);
        OwnedMesh box = Box();
        const std::vector<std::uint32_t> all = box.submeshes[0];
        box.submeshes = {std::vector<std::uint32_t>(all.begin(), all.begin() + split),
                         std::vector<std::uint32_t>(all.begin() + split, all.end())};
        SlicedHull plain;
        SlicedHull welded;
        ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, 2, plain, {.cap = CapMode::Exact}).isCut());
        ASSERT_TRUE(
            Slicer::Slice(box.View(), kMiddle, kWhole, 2, welded, {.cap = CapMode::Exact, .weld = true})
                .isCut());
        for (const bool upper : {true, false}) {
            const HullMesh& a = upper ? *plain.upperHull() : *plain.lowerHull();
            const HullMesh& b = upper ? *welded.upperHull() : *welded.lowerHull();
            ASSERT_EQ(a.submeshes.size(), b.submeshes.size());
            for (std::size_t s = 0; s < 2; ++s) {
                ASSERT_EQ(a.submeshes[s].size(), b.submeshes[s].size()) << "submesh " << s;
                for (std::size_t k = 0; k < a.submeshes[s].size(); ++k) {
                    ASSERT_LT(b.submeshes[s][k], b.positions.size());
                    EXPECT_EQ(a.positions[a.submeshes[s][k]], b.positions[b.submeshes[s][k]])
                        << "submesh " << s << ", index " << k;
                }
            }
        }
    }
}

// A workspace marks the vertices of each welded cut with the cut's number and clears its marks only
// when the numbers run out (every 255 cuts). The first cut here marks the top of a sphere for its
// upper hull, and every later one the bottom (its normal points down): the 255th later cut, numbered
// like the first again, must not find the first one's marks.
TEST(Slicer, AWorkspaceServesManyWeldedCuts) {
    OwnedMesh sphere = KerflineTest::UvSphere(6, 12);
    const SliceOptions options{.cap = CapMode::Exact, .weld = true};
    const Plane up(glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0, 1, 0));
    const Plane down(glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0, -1, 0));
    SlicedHull fresh;
    ASSERT_TRUE(Slicer::Slice(sphere.View(), down, kWhole, 1, fresh, options).isCut());
    SlicedHull out;
    SliceWorkspace ws;
    for (int cut = 0; cut < 300; ++cut) {
        ASSERT_TRUE(Slicer::Slice(sphere.View(), cut == 0 ? up : down, kWhole, 1, out, ws, options).isCut());
        if (cut == 0) {
            continue;
        }
        for (const bool upper : {true, false}) {
            const HullMesh& a = upper ? *out.upperHull() : *out.lowerHull();
            const HullMesh& b = upper ? *fresh.upperHull() : *fresh.lowerHull();
            ASSERT_EQ(a.positions, b.positions) << "cut " << cut;
            ASSERT_EQ(a.submeshes, b.submeshes) << "cut " << cut;
        }
    }
}

TEST(Slicer, BrokenIndexListsAreReportedNotRead) {
    OwnedMesh outOfRange = Box();
    // The vertices are numbered 0 to 23, so 24 is the smallest index that is out of range.
    outOfRange.submeshes[0][7] = 24;
    OwnedMesh incomplete = Box();
    incomplete.submeshes[0].pop_back();
    SlicedHull out;
    SliceWorkspace ws;

    const SliceResult bad = Slicer::Slice(outOfRange.View(), kMiddle, kWhole, 1, out, ws);
    EXPECT_EQ(bad.status, SliceResult::Status::IndexOutOfRange);
    EXPECT_TRUE(bad.isError());
    EXPECT_EQ(bad.position, 7u);
    EXPECT_EQ(bad.value, 24u);
    EXPECT_EQ(bad.Message(), "submesh 0 has index 24 at position 7, beyond the mesh's 24 vertices");
    EXPECT_EQ(out.upperHull(), nullptr);

    // One index removed from 36 leaves 35: eleven triangles and two spare indices.
    const SliceResult short_ = Slicer::Slice(incomplete.View(), kMiddle, kWhole, 1, out, ws);
    EXPECT_EQ(short_.status, SliceResult::Status::IncompleteTriangle);
    EXPECT_EQ(short_.Message(), "submesh 0 has 35 indices, which is not a whole number of triangles");
    // The plain form tells a broken mesh from a plane that misses.
    SlicedHull plain;
    EXPECT_EQ(Slicer::Slice(incomplete.View(), kMiddle, kWhole, 1, plain).status,
              SliceResult::Status::IncompleteTriangle);
}

TEST(Slicer, ReusedBuffersAreNotReallocated) {
    OwnedMesh box = Box();
    SlicedHull out;
    SliceWorkspace ws;
    ASSERT_TRUE(Slicer::Slice(box.View(), kMiddle, kWhole, 1, out, ws).isCut());
    const void* positions = out.upperHull()->positions.data();
    const void* indices = out.lowerHull()->submeshes[0].data();
    const std::vector<glm::vec3> before = out.lowerHull()->positions;

    // A miss in between empties the hulls but keeps their storage, and the workspace keeps its own:
    // neither cut allocates.
    const long long allocations = KerflineTest::Allocations();
    const bool missed =
        !Slicer::Slice(box.View(), Plane(glm::vec3(0, 5, 0), glm::vec3(0, 1, 0)), kWhole, 1, out, ws).isCut();
    const bool cut = Slicer::Slice(box.View(), kMiddle, kWhole, 1, out, ws).isCut();
    EXPECT_EQ(KerflineTest::Allocations(), allocations);
    ASSERT_TRUE(missed);
    ASSERT_TRUE(cut);
    EXPECT_EQ(out.upperHull()->positions.data(), positions);
    EXPECT_EQ(out.lowerHull()->submeshes[0].data(), indices);
    EXPECT_EQ(out.lowerHull()->positions, before);
}

// The uneven scale is the point of this test: a normal carried over like an ordinary direction
// would no longer be perpendicular to the stretched plane.
TEST(Slicer, WorldPlaneOfARotatedAndStretchedObject) {
    const glm::vec3 position(3, -1, 2);
    const glm::quat rotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0.5f)));
    const glm::vec3 scale(2.0f, 0.5f, 3.0f);
    const glm::mat4 localToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                                   glm::scale(glm::mat4(1.0f), scale);
    const glm::mat4 worldToLocal = glm::inverse(localToWorld);

    const glm::vec3 worldPoint(3.5f, -0.5f, 2.2f);
    const glm::vec3 worldNormal = glm::normalize(glm::vec3(0.2f, 1.0f, -0.3f));
    // The factor 5 checks that the length of the given normal does not matter; the local one must
    // come out as a unit vector.
    const Plane local = Slicer::LocalPlane(worldToLocal, worldPoint, worldNormal * 5.0f);
    EXPECT_NEAR(glm::length(local.normal()), 1.0f, 1e-6f);

    // Points of the world plane land on the local plane; points off it keep their side.
    const glm::vec3 along1 = glm::normalize(glm::cross(worldNormal, glm::vec3(1, 0, 0)));
    const glm::vec3 along2 = glm::cross(worldNormal, along1);
    auto toLocal = [&](glm::vec3 p) { return glm::vec3(worldToLocal * glm::vec4(p, 1.0f)); };
    for (const glm::vec3 offset : {glm::vec3(0.0f), along1 * 2.0f, along2 * -3.0f, along1 + along2}) {
        EXPECT_EQ(local.SideOf(toLocal(worldPoint + offset)), SideOfPlane::ON);
        // The scale turns 0.1 in the world into a local distance between 0.1 / 3 = 0.033 and 0.1 /
        // 0.5 = 0.2, well clear of the plane.
        EXPECT_EQ(local.SideOf(toLocal(worldPoint + offset + worldNormal * 0.1f)), SideOfPlane::UP);
        EXPECT_EQ(local.SideOf(toLocal(worldPoint + offset - worldNormal * 0.1f)), SideOfPlane::DOWN);
    }
}

}  // namespace
