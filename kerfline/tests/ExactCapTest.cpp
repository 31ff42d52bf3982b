// The cut options on closed meshes and random planes: exact caps close both halves, keep the volume
// and cover the section exactly; threads change nothing; far-off boxes keep their caps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <random>
#include <vector>

#include "HullChecks.h"
#include "SectionArea.h"
#include "TestMeshes.h"
#include "kerfline/Slicer.h"

namespace {

using namespace Kerfline;
using KerflineTest::OwnedMesh;
using KerflineTest::Welded;

// Appends other's triangles to mesh, turned inside out when `inward` (the wall of a cavity).
void Append(OwnedMesh& mesh, const OwnedMesh& other, bool inward) {
    // The appended indices are shifted by the vertices already there, so base must be read before
    // any is added.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t v = 0; v < other.positions.size(); ++v) {
        mesh.AddVertex(other.positions[v], other.uvs[v], inward ? -other.normals[v] : other.normals[v],
                       other.tangents[v]);
    }
    // Everything ends up in submesh 0: only other's first submesh is read, and any further lists
    // of mesh are dropped.
    mesh.submeshes.resize(1);
    const auto& idx = other.submeshes[0];
    for (std::size_t j = 0; j + 2 < idx.size(); j += 3) {
        // Swapping the last two corners reverses the winding, in step with the negated normals
        // above. With base 10, triangle 0, 1, 2 becomes 10, 12, 11. The reversed wall makes the
        // cavity count as negative volume.
        if (inward) {
            mesh.submeshes[0].insert(mesh.submeshes[0].end(),
                                     {base + idx[j], base + idx[j + 2], base + idx[j + 1]});
        } else {
            mesh.submeshes[0].insert(mesh.submeshes[0].end(),
                                     {base + idx[j], base + idx[j + 1], base + idx[j + 2]});
        }
    }
}

// A sphere pinched at its waist: cuts across the waist's axis give two lobes.
OwnedMesh Peanut(int rings, int segments) {
    OwnedMesh mesh =
        KerflineTest::UvSphere(rings, segments, 1.0f, glm::vec3(0.0f), glm::vec3(2.0f, 1.0f, 1.0f));
    for (glm::vec3& p : mesh.positions) {
        // Scales the cross-section by 0.25 at x = 0, rising linearly to 1 at |x| = 0.9 and beyond:
        // x = 0.45 gives 0.625. The sphere reaches to |x| = 2, so the ends keep their full width.
        const float waist = 0.25f + 0.75f * std::min(1.0f, std::abs(p.x) / 0.9f);
        p.y *= waist;
        p.z *= waist;
    }
    return mesh;
}

// The shapes: (0) a stretched sphere, (1) a torus, (2) two lobes, (3) two spheres apart, (4) a
// hollow ball (a hole in most sections), (5) a ball in a hollow ball (an island in a hole).
OwnedMesh Shape(int kind, std::mt19937& rng) {
    std::uniform_int_distribution<int> detail(4, 14);
    std::uniform_real_distribution<float> stretch(0.5f, 2.0f);
    // Each shape is passed through Welded, because the generators repeat seam vertices a rounding
    // apart and ClosedAndOriented joins only vertices at exactly equal positions.
    switch (kind) {
        case 0:
            return Welded(KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 1.0f, glm::vec3(0.0f),
                                                 {stretch(rng), stretch(rng), stretch(rng)}));
        case 1:
            return Welded(KerflineTest::Torus(3 * detail(rng), 2 * detail(rng)));
        case 2:
            return Welded(Peanut(detail(rng), 2 * detail(rng)));
        case 3: {
            OwnedMesh two =
                KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 1.0f, glm::vec3(-1.5f, 0, 0));
            // The centres are about 2.9 apart and the radii add up to 1.8, so the spheres don't
            // touch and a section through both has two separate outlines.
            Append(two, KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 0.8f, glm::vec3(1.4f, 0.2f, 0)),
                   false);
            return Welded(two);
        }
        case 4: {
            OwnedMesh hollow = KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 1.5f);
            // The radii are kept well apart because flat facets dip inside the true sphere. If the
            // two walls crossed, the halves could not be checked as simple closed solids.
            Append(hollow, KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 0.9f), true);
            return Welded(hollow);
        }
        default: {
            OwnedMesh nested = KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 1.8f);
            Append(nested, KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 1.2f), true);
            // The innermost ball is solid again, so it is appended facing outward: the orientation
            // alternates from the outside in, and the signed volumes add and subtract to match.
            Append(nested, KerflineTest::UvSphere(detail(rng), 2 * detail(rng), 0.6f), false);
            return Welded(nested);
        }
    }
}

void Place(OwnedMesh& mesh, std::mt19937& rng) {
    std::normal_distribution<float> gauss;
    // Normalising four Gaussian values gives a rotation with no preferred direction, so the planes
    // meet the shapes at all angles.
    const glm::quat rotation = glm::normalize(glm::quat(gauss(rng), gauss(rng), gauss(rng), gauss(rng)));
    const glm::vec3 offset = glm::vec3(gauss(rng), gauss(rng), gauss(rng)) * 2.0f;
    for (glm::vec3& p : mesh.positions) {
        p = rotation * p + offset;
    }
    for (glm::vec3& n : mesh.normals) {
        n = rotation * n;
    }
}

// The mean of the vertices, summed in doubles. The mesh must have at least one vertex, as the sum
// is divided by their number.
glm::dvec3 Centre(const OwnedMesh& mesh) {
    glm::dvec3 sum(0.0);
    for (const glm::vec3& p : mesh.positions) {
        sum += glm::dvec3(p);
    }
    return sum / static_cast<double>(mesh.positions.size());
}

using KerflineTest::CapArea;
using KerflineTest::ClosedAndOriented;
using KerflineTest::ExactSection;
using KerflineTest::Section;
using KerflineTest::TrianglesOf;
using KerflineTest::Volume;
// How far the cap may be off the exact section: its corners are floats, each rounded by about an
// epsilon of the largest coordinate, and a vertex within the band of the plane stands in for the
// crossing next to it.
double AreaSlack(const OwnedMesh& mesh, const Plane& pl, const Section& section,
                 const SliceOptions& options) {
    float largest = 0.0f;
    float nearest = 1e30f;
    for (const glm::vec3& p : mesh.positions) {
        largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
        nearest = std::min(nearest, std::abs(glm::dot(pl.normal(), p) - pl.dist()));
    }
    double slack = 1e-6 * section.area + 4.0 * 1.2e-7 * largest * section.perimeter;
    if (options.Tolerance() == ToleranceMode::Fixed && nearest <= 2.0f * Intersector::Epsilon) {
        slack += section.perimeter * Intersector::Epsilon / glm::length(pl.normal());
    }
    return slack;
}

Plane RandomPlane(const OwnedMesh& mesh, std::mt19937& rng) {
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> length(0.3f, 3.0f);
    // The normal gets a random length, so that the cut is also tried on planes whose distances are
    // scaled.
    const glm::vec3 n = glm::normalize(glm::vec3(gauss(rng), gauss(rng), gauss(rng))) * length(rng);
    return Plane(glm::vec3(Centre(mesh)) + glm::vec3(gauss(rng), gauss(rng), gauss(rng)) * 0.5f, n);
}

// The name becomes part of the test's name, so it must be unique among the cases and made of
// letters, digits or underscores.
struct OptionsCase {
    const char* name;
    SliceOptions options;
};

// GoogleTest finds this by its name and prints the case with it, instead of dumping the struct's
// bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class ExactCapProperties : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ExactCapProperties, ClosedHalvesKeepTheVolumeAndCoverTheSection) {
    // Each option set starts from the same seed, and no draw depends on the options, so all of
    // them cut the same meshes with the same planes.
    std::mt19937 rng(20261225);
    // Kept across the rounds, so that each cut also has to cope with buffers left by a different
    // shape.
    SlicedHull out;
    SliceWorkspace ws;
    int capped = 0;
    double worst = 0.0;
    for (int round = 0; round < 600 && !HasFatalFailure(); ++round) {
        // Six shapes over 600 rounds give 100 of each.
        OwnedMesh mesh = Shape(round % 6, rng);
        Place(mesh, rng);
        const Plane pl = RandomPlane(mesh, rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ", shape " << round % 6);
        const SliceResult r = Slicer::Slice(mesh.View(), pl, TextureRegion(), 1, out, ws, GetParam().options);
        ASSERT_FALSE(r.isError()) << r.Message();
        // A plane that misses the mesh is no failure, but it leaves nothing to measure. The count
        // after the loop makes sure this doesn't happen too often.
        if (!r.isCut()) {
            continue;
        }
        const HullMesh& upper = *out.upperHull();
        const HullMesh& lower = *out.lowerHull();
        ASSERT_TRUE(ClosedAndOriented(upper)) << "upper";
        ASSERT_TRUE(ClosedAndOriented(lower)) << "lower";

        const glm::dvec3 origin = Centre(mesh);
        // All three volumes use one origin. The halves add up to the whole because their caps
        // cover the same section with opposite signs, so a hole, a doubled triangle or a cap
        // facing the wrong way would upset the sum.
        const double whole = Volume(TrianglesOf(mesh.positions, mesh.submeshes), origin);
        const double up = Volume(TrianglesOf(upper.positions, upper.submeshes), origin);
        const double down = Volume(TrianglesOf(lower.positions, lower.submeshes), origin);
        EXPECT_NEAR(up + down, whole, 1e-6 * whole);
        // A sliver's volume can round to just below zero, so the bound allows as much error as the
        // sum above.
        EXPECT_GT(up, -1e-6 * whole);
        EXPECT_GT(down, -1e-6 * whole);

        const Section section = ExactSection(mesh, pl);
        const double slack = AreaSlack(mesh, pl, section, GetParam().options);
        // The closed-mesh check would also pass a cap with a fold in it or one slightly out of
        // place; comparing with a section computed apart from the slicer tests the shape itself.
        EXPECT_NEAR(CapArea(lower, pl.normal()), section.area, slack);
        EXPECT_NEAR(CapArea(upper, -pl.normal()), section.area, slack);
        if (section.area > 0.0) {
            worst = std::max(worst, std::abs(CapArea(lower, pl.normal()) - section.area) / section.area);
        }
        capped += lower.capTriangleCount > 0;
    }
    // Without this the test would pass even if nearly all the planes missed or no cap was made.
    EXPECT_GT(capped, 400);
    std::printf("%s: %d capped cuts, largest relative cap area error %.2e\n", GetParam().name, capped, worst);
}

INSTANTIATE_TEST_SUITE_P(
    Kerfline, ExactCapProperties,
    ::testing::Values(OptionsCase{"ExactFixed", {.cap = CapMode::Exact, .tolerance = ToleranceMode::Fixed}},
                      OptionsCase{"Exact", {.cap = CapMode::Exact}},
                      OptionsCase{"ExactWelded", {.cap = CapMode::Exact, .weld = true}},
                      OptionsCase{"ExactRelative",
                                  {.cap = CapMode::Exact, .tolerance = ToleranceMode::Relative}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Threads split the work, never the result: every byte of both hulls is the one-thread cut's.
TEST(SliceThreads, AnyThreadCountGivesTheOneThreadCut) {
    OwnedMesh sphere = KerflineTest::UvSphere(256, 512);  // 262k triangles: four threads' worth
    // The same triangles in three submeshes, the middle one empty: the threads' parts then start
    // and end inside submeshes and across an empty one.
    OwnedMesh split = sphere;
    // Empties the copied lists while keeping the vertices, so both meshes share the same numbering
    // and differ only in how the triangles are grouped.
    split.submeshes.assign(4, {});
    const std::vector<std::uint32_t>& all = sphere.submeshes[0];
    // A third of the indices, rounded down to whole triangles: 9000 indices give 3000. Cutting
    // inside a triangle would shift the corners of all those after it.
    const std::size_t cut = 3 * (all.size() / 9);
    split.submeshes[0].assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
    split.submeshes[2].assign(all.begin() + static_cast<std::ptrdiff_t>(cut), all.end() - 3000);
    // The last 1000 triangles form a short list of their own, next to the two long ones.
    split.submeshes[3].assign(all.end() - 3000, all.end());
    const Plane planes[] = {Plane(glm::vec3(0, 0.0123f, 0), glm::vec3(0, 1, 0)),
                            Plane(glm::vec3(0.1f, 0, 0), glm::normalize(glm::vec3(0.3f, 1.0f, 0.45f)))};
    for (OwnedMesh* mesh : {&sphere, &split}) {
        for (const SliceOptions base : {SliceOptions{}, SliceOptions{.cap = CapMode::Exact},
                                        SliceOptions{.cap = CapMode::Exact, .weld = true}}) {
            for (const Plane& pl : planes) {
                SlicedHull one;
                ASSERT_TRUE(Slicer::Slice(mesh->View(), pl, TextureRegion(), 1, one, base).isCut());
                // Three threads are tried as well as two and four, so the work is also divided
                // into a number of parts that is not a power of two.
                for (const std::uint32_t threads : {2u, 3u, 4u}) {
                    SCOPED_TRACE(testing::Message()
                                 << mesh->submeshes.size() << " submeshes, " << threads << " threads");
                    // A new hull for each count, so no data from the previous run can stand in for
                    // a missing result.
                    SlicedHull many;
                    SliceOptions threaded = base;
                    threaded.threads = threads;
                    ASSERT_TRUE(Slicer::Slice(mesh->View(), pl, TextureRegion(), 1, many, threaded).isCut());
                    for (int h = 0; h < 2; ++h) {
                        const HullMesh& a = h == 0 ? *one.upperHull() : *one.lowerHull();
                        const HullMesh& b = h == 0 ? *many.upperHull() : *many.lowerHull();
                        // Vectors are compared element by element, so the same triangles in
                        // another order would fail: the threads' parts have to be joined in the
                        // order of the source.
                        EXPECT_EQ(a.positions, b.positions);
                        EXPECT_EQ(a.uvs, b.uvs);
                        EXPECT_EQ(a.normals, b.normals);
                        EXPECT_EQ(a.tangents, b.tangents);
                        EXPECT_EQ(a.submeshes, b.submeshes);
                        EXPECT_EQ(a.capTriangleCount, b.capTriangleCount);
                    }
                }
            }
        }
    }
}

// Boxes far from the origin: the rounding of their coordinates grows to the size of the box, and
// the cap must still be there, with nearly the section's area.
TEST(FarOffBoxes, KeepTheirCapsInBothModes) {
    for (int power = 10; power <= 20; ++power) {
        const float offset = std::ldexp(1.0f, power);
        OwnedMesh box = Welded(KerflineTest::Box(glm::vec3(offset), glm::vec3(2.0f)));
        // The point is off the centre and the normal leans on all three axes, so the plane is
        // parallel to no face of the box.
        const Plane pl(glm::vec3(offset) + glm::vec3(0.3f, 0.2f, 0.1f), glm::vec3(0.3f, 1.0f, 0.2f));
        const Section section = ExactSection(box, pl);
        for (const CapMode cap : {CapMode::Convex, CapMode::Exact}) {
            SCOPED_TRACE(testing::Message()
                         << "2^" << power << (cap == CapMode::Exact ? " exact" : " convex"));
            SlicedHull out;
            ASSERT_TRUE(Slicer::Slice(box.View(), pl, TextureRegion(), 1, out, {.cap = cap}).isCut());
            // The section has at least four corners here, which takes two triangles; a cap that
            // lost a corner to rounding would have fewer.
            EXPECT_GE(out.lowerHull()->capTriangleCount, 2u);
            // Each corner is off by up to a rounding of 2^power: an eighth at 2^20, on a cap about 2 wide.
            const double rounding = std::ldexp(1.0, power - 23);
            // The allowance grows with the rounding, as a shift of the outline does with its
            // perimeter.
            EXPECT_NEAR(CapArea(*out.lowerHull(), pl.normal()), section.area,
                        4.0 * rounding * section.perimeter + 1e-6);
        }
    }
}

// Boxes at any angle cut anywhere: a face crossed on its diagonal puts a crossing point on the
// section's outline between two corners, and ear clipping such a straight corner leaves a triangle
// without area. The cap must have none (none under 1e-7 of its area), and stay closed.
TEST(ExactCapSlivers, AreFlippedAwayWithoutOpeningTheHalves) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> size(0.05f, 2.0f);
    std::uniform_int_distribution<int> cell(-20, 20);
    SlicedHull out;
    SliceWorkspace ws;
    int cuts = 0;
    int capTriangles = 0;
    int slivers = 0;
    for (int round = 0; round < 3000 && !HasFatalFailure(); ++round) {
        const glm::vec3 extent(size(rng), size(rng), size(rng));
        OwnedMesh box =
            Welded(KerflineTest::Box(glm::vec3(cell(rng), cell(rng), cell(rng)) * extent, extent));
        Place(box, rng);
        const Plane pl = RandomPlane(box, rng);
        SCOPED_TRACE(testing::Message() << "round " << round);
        const SliceOptions options{.cap = CapMode::Exact, .weld = round % 2 == 1};
        if (!Slicer::Slice(box.View(), pl, TextureRegion(), 1, out, ws, options).isCut()) {
            continue;
        }
        ++cuts;
        const HullMesh& lower = *out.lowerHull();
        ASSERT_TRUE(ClosedAndOriented(lower));
        ASSERT_TRUE(ClosedAndOriented(*out.upperHull()));
        const double capArea = CapArea(lower, pl.normal());
        const glm::dvec3 n = glm::normalize(glm::dvec3(pl.normal()));
        const std::size_t capStart = lower.positions.size() - lower.capVertexCount;
        for (const auto& idx : lower.submeshes) {
            for (std::size_t j = 0; j + 2 < idx.size(); j += 3) {
                if (idx[j] < capStart) {
                    continue;
                }
                const glm::dvec3 a(lower.positions[idx[j]]);
                const double area = 0.5 * glm::dot(glm::cross(glm::dvec3(lower.positions[idx[j + 1]]) - a,
                                                              glm::dvec3(lower.positions[idx[j + 2]]) - a),
                                                   n);
                ++capTriangles;
                slivers += area < 1e-7 * capArea;
            }
        }
    }
    std::printf("%d cuts, %d cap triangles, %d under 1e-7 of their cap's area\n", cuts, capTriangles,
                slivers);
    EXPECT_GT(cuts, 2000);
    EXPECT_EQ(slivers, 0);
}

// Meshes that are open by a crack: the generators repeat seam vertices a rounding apart, and a
// strip cut out of a sphere leaves a gap far wider than rounding.
struct CrackCase {
    const char* name;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // The mesh is built when the test runs, not when the cases are listed.
    OwnedMesh (*make)();
    bool capped;  // whether the crack is narrow enough to be bridged
};

void PrintTo(const CrackCase& c, std::ostream* os) {
    *os << c.name;
}

class ExactCapAcrossCracks : public ::testing::TestWithParam<CrackCase> {};

TEST_P(ExactCapAcrossCracks, BridgesRoundingButNotHoles) {
    OwnedMesh mesh = GetParam().make();
    // Slightly tilted and off the middle, so the plane goes once around the shape and has to cross
    // the crack.
    const Plane pl(glm::vec3(0.0f, 0.05f, 0.0f), glm::normalize(glm::vec3(0.2f, 1.0f, 0.1f)));
    SlicedHull out;
    // Both kinds of mesh must be cut; only the cap depends on the crack.
    ASSERT_TRUE(Slicer::Slice(mesh.View(), pl, TextureRegion(), 1, out, {.cap = CapMode::Exact}).isCut());
    const Section section = ExactSection(mesh, pl);
    if (GetParam().capped) {
        // The repeated seam vertices are left unwelded on purpose, so the section's outline is
        // open by a rounding. Once bridged, its area may differ from the exact one only by a tiny
        // share.
        EXPECT_NEAR(CapArea(*out.lowerHull(), pl.normal()), section.area, 1e-5 * section.area);
        EXPECT_NEAR(CapArea(*out.upperHull(), -pl.normal()), section.area, 1e-5 * section.area);
    } else {
        // An outline that can't be closed must give no cap at all, rather than one drawn straight
        // across the gap.
        EXPECT_EQ(out.lowerHull()->capTriangleCount, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kerfline, ExactCapAcrossCracks,
    ::testing::Values(CrackCase{"SphereSeam", [] { return KerflineTest::UvSphere(24, 48); }, true},
                      CrackCase{"TorusSeams", [] { return KerflineTest::Torus(48, 24); }, true},
                      CrackCase{"SphereWithoutAStrip",
                                [] {
                                    OwnedMesh sphere = Welded(KerflineTest::UvSphere(24, 48));
                                    // The column of triangles along the seam: a gap some 0.1 wide.
                                    std::vector<std::uint32_t>& idx = sphere.submeshes[0];
                                    // The kept triangles are gathered apart, because idx is still
                                    // being read in the loop.
                                    std::vector<std::uint32_t> kept;
                                    for (std::size_t j = 0; j < idx.size(); j += 3) {
                                        const glm::vec3 c =
                                            (sphere.positions[idx[j]] + sphere.positions[idx[j + 1]] +
                                             sphere.positions[idx[j + 2]]) /
                                            3.0f;
                                        // Tests the triangle's centroid: x > 0 picks the side of
                                        // the seam, and the bound on z limits the strip's width.
                                        // The same band at negative x stays.
                                        if (!(c.x > 0.0f && std::abs(c.z) < 0.06f)) {
                                            kept.insert(kept.end(), {idx[j], idx[j + 1], idx[j + 2]});
                                        }
                                    }
                                    // idx refers to the sphere's own list, so this removes the
                                    // triangles from the mesh; the vertices stay, and the other
                                    // indices remain valid.
                                    idx = kept;
                                    return sphere;
                                },
                                false}),
    [](const ::testing::TestParamInfo<CrackCase>& info) { return std::string(info.param.name); });

}  // namespace
