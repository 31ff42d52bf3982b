// The exact cut where the plane meets a closed mesh in the awkward ways: a mesh smaller than the
// game's band, one near the ends of the float range, a plane lying in a face, planes through
// vertices and along edges. Each cut gives closed, manifold halves that keep the volume and whose
// cap is the section, or says it did not cut when one half would have no volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "HullChecks.h"
#include "SectionArea.h"
#include "TestMeshes.h"
#include "kerfline/Slicer.h"

namespace {

using namespace Kerfline;
using KerflineTest::OwnedMesh;

// Builds a closed mesh from faces given by their corners, counter-clockwise seen from outside;
// corners at one position are one vertex.
class MeshBuilder {
public:
    MeshBuilder() { m_mesh.submeshes.resize(1); }

    void Polygon(std::initializer_list<glm::vec3> corners) {
        const std::vector<glm::vec3> c(corners);
        for (std::size_t k = 2; k < c.size(); ++k) {
            m_mesh.submeshes[0].insert(m_mesh.submeshes[0].end(),
                                       {Vertex(c[0]), Vertex(c[k - 1]), Vertex(c[k])});
        }
    }
    OwnedMesh Build() const { return m_mesh; }

private:
    std::uint32_t Vertex(glm::vec3 p) {
        auto [it, added] = m_ids.emplace(std::array<float, 3>{p.x, p.y, p.z}, 0u);
        if (added) {
            it->second = m_mesh.AddVertex(p, glm::vec2(p.x, p.z), glm::vec3(0, 1, 0), glm::vec4(1, 0, 0, 1));
        }
        return it->second;
    }

    OwnedMesh m_mesh;
    std::map<std::array<float, 3>, std::uint32_t> m_ids;
};

// A box [lo, hi]: its faces are squares, so a plane through its edges or corners meets whole faces.
OwnedMesh Cube(glm::vec3 lo, glm::vec3 hi) {
    MeshBuilder b;
    auto p = [&](int x, int y, int z) {
        return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
    };
    b.Polygon({p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)});  // bottom, facing −y
    b.Polygon({p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0)});  // top
    b.Polygon({p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0)});  // −z
    b.Polygon({p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)});  // +z
    b.Polygon({p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0)});  // −x
    b.Polygon({p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)});  // +x
    return b.Build();
}

// An L-shaped prism: a block 2 × 1 with a block 1 × 1 on its left half, 1 deep. The plane y = 1
// holds the step's top face (facing up) beside a section of 1 × 1.
OwnedMesh Step() {
    MeshBuilder b;
    const glm::vec2 profile[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int k = 0; k < 6; ++k) {
        const glm::vec2 p = profile[k];
        const glm::vec2 q = profile[(k + 1) % 6];
        b.Polygon({{p, 0}, {q, 0}, {q, 1}, {p, 1}});
    }
    // Both ends fanned from the corner that sees the whole L.
    for (int k = 1; k + 1 < 6; ++k) {
        b.Polygon({{profile[0], 1}, {profile[k], 1}, {profile[k + 1], 1}});
        b.Polygon({{profile[0], 0}, {profile[k + 1], 0}, {profile[k], 0}});
    }
    return b.Build();
}

// A block 2 × 1 × 2 with a block 1 × 1 × 1 standing on the middle of its top: the plane y = 1 holds
// a square ring of the lower block's top around the section of the upper one.
OwnedMesh Pedestal() {
    MeshBuilder b;
    auto ring = [](float half, float y) {
        return std::array<glm::vec3, 4>{glm::vec3(-half, y, -half), glm::vec3(half, y, -half),
                                        glm::vec3(half, y, half), glm::vec3(-half, y, half)};
    };
    const auto bottom = ring(1.0f, 0.0f), shoulder = ring(1.0f, 1.0f), neck = ring(0.5f, 1.0f),
               top = ring(0.5f, 2.0f);
    b.Polygon({bottom[0], bottom[1], bottom[2], bottom[3]});
    b.Polygon({top[3], top[2], top[1], top[0]});
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        b.Polygon({bottom[n], bottom[k], shoulder[k], shoulder[n]});
        b.Polygon({shoulder[n], shoulder[k], neck[k], neck[n]});
        b.Polygon({neck[n], neck[k], top[k], top[n]});
    }
    return b.Build();
}

OwnedMesh Scaled(OwnedMesh mesh, float scale) {
    for (glm::vec3& p : mesh.positions) {
        p *= scale;
    }
    return mesh;
}

// The area of a section whose corners are all vertices in the plane (a plane along a ring of
// vertices), from those vertices ordered by angle about their centre: the section is star-shaped.
double RingArea(const OwnedMesh& mesh, const Plane& pl, double band) {
    const glm::dvec3 n = glm::normalize(glm::dvec3(pl.normal()));
    const double dist = pl.dist() / glm::length(glm::dvec3(pl.normal()));
    std::map<std::array<float, 3>, glm::dvec3> ring;
    for (const glm::vec3& p : mesh.positions) {
        if (std::abs(glm::dot(n, glm::dvec3(p)) - dist) <= band) {
            ring.emplace(std::array<float, 3>{p.x, p.y, p.z}, glm::dvec3(p));
        }
    }
    glm::dvec3 centre(0.0);
    for (const auto& [key, p] : ring) {
        centre += p / static_cast<double>(ring.size());
    }
    const glm::dvec3 u =
        glm::normalize(glm::cross(n, std::abs(n.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0)));
    const glm::dvec3 v = glm::cross(n, u);
    std::vector<glm::dvec2> flat;
    for (const auto& [key, p] : ring) {
        flat.emplace_back(glm::dot(p - centre, u), glm::dot(p - centre, v));
    }
    std::sort(flat.begin(), flat.end(),
              [](glm::dvec2 a, glm::dvec2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
    double twice = 0.0;
    for (std::size_t k = 0; k < flat.size(); ++k) {
        const glm::dvec2 a = flat[k];
        const glm::dvec2 b = flat[(k + 1) % flat.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5 * twice;
}

constexpr double kFromCrossings = -1.0;  // the section from the crossing segments (SectionArea.h)
constexpr double kFromRing = -2.0;       // the section's corners are vertices in the plane

struct CornerCase {
    const char* name;
    OwnedMesh (*make)();
    glm::vec3 point;
    glm::vec3 normal;
    bool cuts;
    double section;  // the section's area, or how to find it
};

void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);

const CornerCase kCases[] = {
    // Smaller than the game's band of 0.0001: all of it would be "on" the plane.
    {"TinySphere",
     [] { return Scaled(KerflineTest::Welded(KerflineTest::UvSphere(24, 48)), 1e-4f); },
     {0.0f, 1.23e-6f, 0.0f},
     {0, 1, 0},
     true,
     kFromCrossings},
    {"TinySphereOblique",
     [] { return Scaled(KerflineTest::Welded(KerflineTest::UvSphere(24, 48)), 1e-4f); },
     {1e-5f, 2e-5f, 0.0f},
     {0.3f, 1.0f, 0.45f},
     true,
     kFromCrossings},
    {"TinyTorus",
     [] { return Scaled(KerflineTest::Welded(KerflineTest::Torus(48, 24)), 1e-4f); },
     {0.0f, 5e-6f, 0.0f},
     {0, 1, 0},
     true,
     kFromCrossings},
    // Near the ends of the float range: edges, distances and the mesh's size all beyond a float.
    {"HugeCube", [] { return Cube(glm::vec3(-3e38f), glm::vec3(3e38f)); }, {0, 0, 0}, {0, 1, 0}, true, 36e76},
    {"HugeCubeOblique",
     [] { return Cube(glm::vec3(-3e38f), glm::vec3(3e38f)); },
     {1e37f, 0, 0},
     {0.3f, 1.0f, 0.2f},
     true,
     kFromCrossings},
    {"HugeCubeOffCentre",
     [] { return Cube(glm::vec3(2.5e38f), glm::vec3(3.3e38f)); },
     {2.9e38f, 2.9e38f, 2.9e38f},
     {0.1f, 0.5f, -0.05f},
     true,
     kFromCrossings},
    {"HugeSphere",
     [] { return Scaled(KerflineTest::Welded(KerflineTest::UvSphere(24, 48)), 1e30f); },
     {0.0f, 1.23e28f, 0.0f},
     {0.1f, 1.0f, 0.0f},
     true,
     kFromCrossings},
    // A plane lying in a face: the face goes with the material behind it.
    {"CubeTopFace", [] { return Cube(glm::vec3(-1), glm::vec3(1)); }, {0, 1, 0}, {0, 1, 0}, false, 0.0},
    {"CubeTopFaceNormalDown",
     [] { return Cube(glm::vec3(-1), glm::vec3(1)); },
     {0, 1, 0},
     {0, -1, 0},
     false,
     0.0},
    {"CubeBottomFace", [] { return Cube(glm::vec3(-1), glm::vec3(1)); }, {0, -1, 0}, {0, 1, 0}, false, 0.0},
    {"RoundedBoxTopFace",
     [] { return KerflineTest::Welded(KerflineTest::RoundedBox(6)); },
     {0, 1, 0},
     {0, 1, 0},
     false,
     0.0},
    {"StepBesideAFace", Step, {0, 1, 0}, {0, 1, 0}, true, 1.0},
    {"StepBesideAFaceNormalDown", Step, {0, 1, 0}, {0, -1, 0}, true, 1.0},
    {"PedestalInsideARingFace", Pedestal, {0, 1, 0}, {0, 1, 0}, true, 1.0},
    {"PedestalInsideARingFaceNormalDown", Pedestal, {0, 1, 0}, {0, -1, 0}, true, 1.0},
    // Through vertices and along edges.
    {"CubeThroughThreeCorners",
     [] { return Cube(glm::vec3(-1), glm::vec3(1)); },
     {1, 1, -1},
     {1, 1, 1},
     true,
     2.0 * kSqrt3},
    {"CubeThroughTwoEdges",
     [] { return Cube(glm::vec3(-1), glm::vec3(1)); },
     {0, 0, 0},
     {1, -1, 0},
     true,
     4.0 * kSqrt2},
    {"CubeThroughEdgeMidpoints",
     [] { return Cube(glm::vec3(-1), glm::vec3(1)); },
     {0, 0, 0},
     {1, 1, 1},
     true,
     3.0 * kSqrt3},
    {"RoundedBoxAlongAGridRow",
     [] { return KerflineTest::Welded(KerflineTest::RoundedBox(4)); },
     {0, 0, 0},
     {0, 1, 0},
     true,
     kFromRing},
    {"SphereThroughItsEquator",
     [] { return KerflineTest::Welded(KerflineTest::UvSphere(16, 32)); },
     {0, 0, 0},
     {0, 1, 0},
     true,
     kFromRing},
};

struct ModeCase {
    const char* name;
    SliceOptions options;
};

class ExactCornerCases : public ::testing::TestWithParam<std::tuple<CornerCase, ModeCase>> {};

TEST_P(ExactCornerCases, GiveClosedHalvesThatMatchTheGeometry) {
    const CornerCase& c = std::get<0>(GetParam());
    OwnedMesh mesh = c.make();
    const glm::dvec3 origin = glm::dvec3(mesh.positions[0]);
    const double whole =
        KerflineTest::Volume(KerflineTest::TrianglesOf(mesh.positions, mesh.submeshes), origin);
    {
        HullMesh input;
        input.positions = mesh.positions;
        input.submeshes = mesh.submeshes;
        ASSERT_TRUE(KerflineTest::ClosedAndOriented(input)) << "the test mesh itself";
        ASSERT_GT(whole, 0.0);
    }
    const Plane pl(c.point, c.normal);
    SlicedHull out;
    const SliceResult r =
        Slicer::Slice(mesh.View(), pl, TextureRegion(), 1, out, std::get<1>(GetParam()).options);
    if (!c.cuts) {
        EXPECT_EQ(r.status, SliceResult::Status::NotCut);
        EXPECT_TRUE(out.upperHull() == nullptr && out.lowerHull() == nullptr);
        return;
    }
    ASSERT_TRUE(r.isCut()) << r.Message();
    const HullMesh& upper = *out.upperHull();
    const HullMesh& lower = *out.lowerHull();
    EXPECT_TRUE(KerflineTest::ClosedAndOriented(upper)) << "upper";
    EXPECT_TRUE(KerflineTest::ClosedAndOriented(lower)) << "lower";
    const double up =
        KerflineTest::Volume(KerflineTest::TrianglesOf(upper.positions, upper.submeshes), origin);
    const double down =
        KerflineTest::Volume(KerflineTest::TrianglesOf(lower.positions, lower.submeshes), origin);
    EXPECT_GT(up, 1e-6 * whole);
    EXPECT_GT(down, 1e-6 * whole);
    EXPECT_NEAR(up + down, whole, 1e-6 * whole);

    double section = c.section;
    if (section == kFromCrossings) {
        section = KerflineTest::ExactSection(mesh, pl).area;
    } else if (section == kFromRing) {
        section = RingArea(mesh, pl, 1e-6);
    }
    ASSERT_GT(section, 0.0);
    EXPECT_NEAR(KerflineTest::CapArea(lower, pl.normal()), section, 1e-6 * section);
    EXPECT_NEAR(KerflineTest::CapArea(upper, -pl.normal()), section, 1e-6 * section);
    for (const HullMesh* hull : {&upper, &lower}) {
        for (const auto& list : {hull->positions}) {
            for (const glm::vec3& p : list) {
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
        }
        for (const glm::vec2& t : hull->uvs) {
            ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y)) << "a texture coordinate";
        }
        for (const glm::vec4& t : hull->tangents) {
            ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z)) << "a tangent";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kerfline, ExactCornerCases,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(ModeCase{"Exact", {.cap = CapMode::Exact}},
                                         ModeCase{"ExactWelded", {.cap = CapMode::Exact, .weld = true}})),
    [](const ::testing::TestParamInfo<std::tuple<CornerCase, ModeCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
