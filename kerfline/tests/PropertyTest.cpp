// Seeded random meshes and planes: what every cut must keep, whatever the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include "TestMeshes.h"
#include "kerfline/Slicer.h"
#include "kerfline/Triangulator.h"

namespace {

using namespace Kerfline;
using KerflineTest::OwnedMesh;

template <typename V>
bool Finite(const V& v) {
    for (int i = 0; i < v.length(); ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

float TriangleArea(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return 0.5f * glm::length(glm::cross(b - a, c - a));
}

double InputArea(const OwnedMesh& mesh) {
    double area = 0.0;
    for (const auto& idx : mesh.submeshes) {
        for (std::size_t j = 0; j + 2 < idx.size(); j += 3) {
            area +=
                TriangleArea(mesh.positions[idx[j]], mesh.positions[idx[j + 1]], mesh.positions[idx[j + 2]]);
        }
    }
    return area;
}

// Triangles of a hull in index order, with a flag for those of the cap (its last vertices).
struct HullTriangle {
    std::array<glm::vec3, 3> p;
    bool cap;
};

std::vector<HullTriangle> Triangles(const HullMesh& mesh) {
    std::vector<HullTriangle> out;
    const std::size_t capStart = mesh.positions.size() - 3 * mesh.capTriangleCount;
    for (const auto& idx : mesh.submeshes) {
        for (std::size_t j = 0; j < idx.size(); j += 3) {
            out.push_back({{mesh.positions[idx[j]], mesh.positions[idx[j + 1]], mesh.positions[idx[j + 2]]},
                           idx[j] >= capStart});
        }
    }
    return out;
}

// The signed volume enclosed, by the divergence theorem. Measured from a point near the mesh, so
// that a sliver of a gap far from the origin does not weigh in.
double SignedVolume(const std::vector<HullTriangle>& tris, glm::dvec3 origin) {
    double v = 0.0;
    for (const HullTriangle& t : tris) {
        v += glm::dot(glm::dvec3(t.p[0]) - origin,
                      glm::cross(glm::dvec3(t.p[1]) - origin, glm::dvec3(t.p[2]) - origin));
    }
    return v / 6.0;
}

glm::dvec3 AreaVector(const std::vector<HullTriangle>& tris) {
    glm::dvec3 sum(0.0);
    for (const HullTriangle& t : tris) {
        sum += glm::cross(glm::dvec3(t.p[1] - t.p[0]), glm::dvec3(t.p[2] - t.p[0]));
    }
    return sum;
}

// Merges positions closer than `tolerance`, then checks that every directed edge is matched by its
// reverse: a closed surface with consistent winding. Triangles that collapse are left out. A cap edge
// may run past crossing points that lie on it (a planar face crossed on its diagonal), so edges in
// the plane are first split at every welded vertex on them. A crossing point on an edge that runs
// almost parallel to the plane is less precise than the vertices, so a point counts as on a cap edge
// within `edgeTolerance`.
bool ClosedOnceWelded(const std::vector<HullTriangle>& tris, const Plane& pl, float tolerance,
                      float edgeTolerance) {
    std::unordered_map<std::int64_t, std::vector<std::pair<glm::vec3, int>>> grid;
    std::vector<glm::vec3> welded;
    auto key = [](glm::ivec3 c) {
        return (static_cast<std::int64_t>(c.x) * 73856093) ^ (static_cast<std::int64_t>(c.y) * 19349663) ^
               (static_cast<std::int64_t>(c.z) * 83492791);
    };
    auto weld = [&](glm::vec3 p) {
        const glm::ivec3 cell(glm::floor(p / tolerance));
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = grid.find(key(cell + glm::ivec3(dx, dy, dz)));
                    if (it == grid.end()) {
                        continue;
                    }
                    for (const auto& [q, id] : it->second) {
                        if (glm::distance(p, q) <= tolerance) {
                            return id;
                        }
                    }
                }
            }
        }
        const int id = static_cast<int>(welded.size());
        welded.push_back(p);
        grid[key(cell)].push_back({p, id});
        return id;
    };
    const float n = glm::length(pl.normal());
    auto onPlane = [&](int id) {
        return std::abs(glm::dot(pl.normal(), welded[static_cast<std::size_t>(id)]) - pl.dist()) <=
               1.5f * Intersector::Epsilon + tolerance * n;
    };
    std::vector<std::array<int, 3>> faces;
    for (const HullTriangle& t : tris) {
        const std::array<int, 3> ids = {weld(t.p[0]), weld(t.p[1]), weld(t.p[2])};
        if (ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]) {
            faces.push_back(ids);
        }
    }
    std::vector<int> planeVertices;
    for (int id = 0; id < static_cast<int>(welded.size()); ++id) {
        if (onPlane(id)) {
            planeVertices.push_back(id);
        }
    }
    std::map<std::pair<int, int>, int> edges;
    auto addEdge = [&edges](int from, int to) {
        // +1 for from→to, −1 for the reverse: a closed surface sums to zero on every edge.
        if (from < to) {
            ++edges[{from, to}];
        } else {
            --edges[{to, from}];
        }
    };
    for (const auto& ids : faces) {
        for (int k = 0; k < 3; ++k) {
            const int from = ids[static_cast<std::size_t>(k)];
            const int to = ids[static_cast<std::size_t>((k + 1) % 3)];
            if (!onPlane(from) || !onPlane(to)) {
                addEdge(from, to);
                continue;
            }
            const glm::vec3 a = welded[static_cast<std::size_t>(from)];
            const glm::vec3 ab = welded[static_cast<std::size_t>(to)] - a;
            std::vector<std::pair<float, int>> between;
            for (int id : planeVertices) {
                if (id == from || id == to) {
                    continue;
                }
                const glm::vec3 p = welded[static_cast<std::size_t>(id)];
                const float t = glm::dot(p - a, ab) / glm::dot(ab, ab);
                // On the edge, and seen from p its ends lie in almost opposite directions.
                const bool straight = glm::length(glm::cross(a - p, a + ab - p)) <=
                                      0.1f * glm::length(a - p) * glm::length(a + ab - p);
                if (t > 0.0f && t < 1.0f && straight && glm::distance(a + ab * t, p) <= edgeTolerance) {
                    between.push_back({t, id});
                }
            }
            std::sort(between.begin(), between.end());
            int last = from;
            for (const auto& [t, id] : between) {
                addEdge(last, id);
                last = id;
            }
            addEdge(last, to);
        }
    }
    for (const auto& [edge, balance] : edges) {
        if (balance != 0) {
            return false;
        }
    }
    return true;
}

// The area of the cross-section of a convex mesh, found without the slicer: the crossing points of
// every edge, ordered by angle around their centre.
double CrossSectionArea(const OwnedMesh& mesh, const Plane& pl) {
    std::vector<glm::dvec3> points;
    const glm::dvec3 n(pl.normal());
    auto distance = [&](glm::vec3 p) { return glm::dot(n, glm::dvec3(p)) - pl.dist(); };
    for (const auto& idx : mesh.submeshes) {
        for (std::size_t j = 0; j < idx.size(); j += 3) {
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 a = mesh.positions[idx[j + static_cast<std::size_t>(k)]];
                const glm::vec3 b = mesh.positions[idx[j + static_cast<std::size_t>((k + 1) % 3)]];
                const double da = distance(a);
                const double db = distance(b);
                if ((da < 0) != (db < 0)) {
                    points.push_back(glm::dvec3(a) + (glm::dvec3(b) - glm::dvec3(a)) * (da / (da - db)));
                }
            }
        }
    }
    if (points.size() < 3) {
        return 0.0;
    }
    const glm::dvec3 unit = glm::normalize(n);
    const glm::dvec3 u = glm::normalize(std::abs(unit.x) < 0.9 ? glm::cross(unit, glm::dvec3(1, 0, 0))
                                                               : glm::cross(unit, glm::dvec3(0, 1, 0)));
    const glm::dvec3 v = glm::cross(unit, u);
    glm::dvec2 centre(0.0);
    std::vector<glm::dvec2> flat;
    for (const glm::dvec3& p : points) {
        flat.emplace_back(glm::dot(p, u), glm::dot(p, v));
        centre += flat.back();
    }
    centre /= static_cast<double>(flat.size());
    std::sort(flat.begin(), flat.end(), [centre](glm::dvec2 a, glm::dvec2 b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    double area = 0.0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const glm::dvec2 a = flat[i];
        const glm::dvec2 b = flat[(i + 1) % flat.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return std::abs(area) * 0.5;
}

// Random placement applied to a generated mesh: rotation, translation and (for convex shapes) an
// axis stretch keep it closed and convex.
void Place(OwnedMesh& mesh, std::mt19937& rng, float spread) {
    std::normal_distribution<float> gauss;
    const glm::quat rotation = glm::normalize(glm::quat(gauss(rng), gauss(rng), gauss(rng), gauss(rng)));
    const glm::vec3 offset = glm::vec3(gauss(rng), gauss(rng), gauss(rng)) * spread;
    for (glm::vec3& p : mesh.positions) {
        p = rotation * p + offset;
    }
    for (glm::vec3& n : mesh.normals) {
        n = rotation * n;
    }
    for (glm::vec4& t : mesh.tangents) {
        t = glm::vec4(rotation * glm::vec3(t), t.w);
    }
}

glm::vec3 Centre(const OwnedMesh& mesh) {
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) * 0.5f;
}

float Radius(const OwnedMesh& mesh) {
    const glm::vec3 c = Centre(mesh);
    float r = 0.0f;
    for (const glm::vec3& p : mesh.positions) {
        r = std::max(r, glm::distance(p, c));
    }
    return r;
}

// A plane through a point near the mesh's centre, at any angle; the normal's length varies too.
Plane RandomPlane(const OwnedMesh& mesh, std::mt19937& rng, bool unitNormal) {
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> length(0.2f, 5.0f);
    glm::vec3 n = glm::normalize(glm::vec3(gauss(rng), gauss(rng), gauss(rng)));
    if (!unitNormal) {
        n *= length(rng);
    }
    const glm::vec3 point =
        Centre(mesh) + glm::vec3(gauss(rng), gauss(rng), gauss(rng)) * (0.4f * Radius(mesh));
    return Plane(point, n);
}

// Fixed seeds keep the suite repeatable; KERFLINE_PROPERTY_SEED shifts them all for a wider search.
std::uint32_t Seed(std::uint32_t base) {
    const char* shift = std::getenv("KERFLINE_PROPERTY_SEED");
    return shift == nullptr ? base : base + static_cast<std::uint32_t>(std::strtoul(shift, nullptr, 10));
}

struct Checked {
    int cuts = 0;
    int capped = 0;
    int edgeChecked = 0;
};

// The properties that hold for every input; closed and convex inputs get more checks.
void CheckCut(const OwnedMesh& mesh, const Plane& pl, const SlicedHull& hull, bool closedConvex,
              Checked& checked) {
    const HullMesh* hulls[2] = {hull.upperHull(), hull.lowerHull()};
    ASSERT_TRUE(hulls[0] && hulls[1]) << "a cut gives both hulls";
    const float scale = Radius(mesh) + glm::length(Centre(mesh));
    const float nLength = glm::length(pl.normal());
    const float band = Intersector::Epsilon + 2e-6f * nLength * scale;

    double sideArea = 0.0;
    double volume = 0.0;
    for (int h = 0; h < 2; ++h) {
        const HullMesh& m = *hulls[h];
        const std::size_t n = m.positions.size();
        ASSERT_EQ(n % 3, 0u);
        ASSERT_TRUE(m.uvs.empty() || m.uvs.size() == n);
        ASSERT_TRUE(m.normals.empty() || m.normals.size() == n);
        ASSERT_TRUE(m.tangents.empty() || m.tangents.size() == n);
        std::size_t indexCount = 0;
        for (const auto& idx : m.submeshes) {
            ASSERT_EQ(idx.size() % 3, 0u);
            indexCount += idx.size();
            for (std::uint32_t i : idx) {
                ASSERT_LT(i, n) << "index out of range";
            }
        }
        ASSERT_EQ(indexCount, n) << "every vertex is used once";
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(Finite(m.positions[i])) << "vertex " << i;
            ASSERT_TRUE(m.uvs.empty() || Finite(m.uvs[i])) << "uv " << i;
            ASSERT_TRUE(m.normals.empty() || Finite(m.normals[i])) << "normal " << i;
            ASSERT_TRUE(m.tangents.empty() || Finite(m.tangents[i])) << "tangent " << i;
            const float d = glm::dot(pl.normal(), m.positions[i]) - pl.dist();
            if (h == 0) {
                ASSERT_GE(d, -band) << "upper hull vertex below the plane";
            } else {
                ASSERT_LE(d, band) << "lower hull vertex above the plane";
            }
        }
        const std::vector<HullTriangle> tris = Triangles(m);
        for (const HullTriangle& t : tris) {
            if (!t.cap) {
                sideArea += TriangleArea(t.p[0], t.p[1], t.p[2]);
            } else {
                // Near-duplicate crossing points must not survive as corners of a cap triangle.
                const double area = glm::length(glm::cross(glm::dvec3(t.p[1]) - glm::dvec3(t.p[0]),
                                                           glm::dvec3(t.p[2]) - glm::dvec3(t.p[0])));
                ASSERT_GT(area, 1e-12 * scale * scale) << "cap triangle without area";
            }
        }
        if (closedConvex) {
            const double v = SignedVolume(tris, glm::dvec3(Centre(mesh)));
            volume += v;
            const glm::dvec3 open = AreaVector(tris);
            const double surface = 2.0 * InputArea(mesh);
            if (m.capTriangleCount > 0) {
                // A piece cut off a corner may be thinner than the rounding of its crossing points.
                EXPECT_GT(v, -1e-5 * Radius(mesh) * Radius(mesh) * Radius(mesh)) << "hull turned inside out";
                EXPECT_LT(glm::length(open), 1e-4 * surface) << "hull " << h << " is not closed";
                // Crossing points next to a vertex, or on edges that graze the plane, round apart by
                // more than any weld can tell from a real gap; the edge check needs a clear cut.
                const bool clearCut =
                    std::all_of(mesh.positions.begin(), mesh.positions.end(), [&](glm::vec3 p) {
                        return std::abs(glm::dot(pl.normal(), p) - pl.dist()) > 2e-3f * scale * nLength;
                    });
                if (clearCut) {
                    ++checked.edgeChecked;
                    EXPECT_TRUE(ClosedOnceWelded(tris, pl, 1e-5f * scale, 2e-4f * scale))
                        << "hull " << h << " has open edges";
                }
            }
        }
    }
    const double inputArea = InputArea(mesh);
    // Pieces of a triangle without area can come out with a rounding of area.
    EXPECT_NEAR(sideArea, inputArea, 1e-4 * inputArea + 1e-5 * scale * scale) << "side area lost or gained";

    if (closedConvex) {
        const double expectedCap = CrossSectionArea(mesh, pl);
        double capArea = 0.0;
        const HullMesh& lower = *hulls[1];
        for (const HullTriangle& t : Triangles(lower)) {
            if (t.cap) {
                capArea += TriangleArea(t.p[0], t.p[1], t.p[2]);
            }
        }
        EXPECT_NEAR(capArea, expectedCap, 1e-3 * expectedCap + 1e-7 * scale * scale) << "cap area";
        if (lower.capTriangleCount > 0) {
            ++checked.capped;
            const double inputVolume = SignedVolume(Triangles([&] {
                                                        HullMesh whole;
                                                        whole.positions = mesh.positions;
                                                        whole.submeshes = mesh.submeshes;
                                                        return whole;
                                                    }()),
                                                    glm::dvec3(Centre(mesh)));
            EXPECT_NEAR(volume, inputVolume, 1e-3 * inputVolume) << "volumes of the hulls";
        }
    }
    ++checked.cuts;
}

void SliceAndCheck(const OwnedMesh& meshIn, const Plane& pl, bool closedConvex, SlicedHull& out,
                   SliceWorkspace& ws, Checked& checked) {
    OwnedMesh mesh = meshIn;
    const SliceResult result = Slicer::Slice(mesh.View(), pl, TextureRegion(0, 0, 1, 1),
                                             static_cast<std::uint32_t>(mesh.submeshes.size()), out, ws);
    ASSERT_FALSE(result.isError()) << result.Message();

    // The two-stage form through triangle lists must give exactly the same hulls.
    std::vector<SlicedSubmesh> submeshes;
    std::vector<glm::vec3> points;
    IntersectionResult scratch;
    const SliceResult staged = Slicer::SliceSubmeshes(mesh.View(), pl, submeshes, points, scratch);
    ASSERT_EQ(staged.status, result.status);
    if (result.isCut()) {
        std::vector<Triangle> cap;
        Triangulator::MonotoneChain(points, pl.normal(), cap);
        SlicedHull stagedHull;
        Slicer::CreateFrom(submeshes, cap, static_cast<std::uint32_t>(mesh.submeshes.size()), stagedHull);
        for (int h = 0; h < 2; ++h) {
            const HullMesh* a = h == 0 ? out.upperHull() : out.lowerHull();
            const HullMesh* b = h == 0 ? stagedHull.upperHull() : stagedHull.lowerHull();
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (a != nullptr) {
                ASSERT_EQ(a->positions, b->positions);
                ASSERT_EQ(a->uvs, b->uvs);
                ASSERT_EQ(a->normals, b->normals);
                ASSERT_EQ(a->tangents, b->tangents);
                ASSERT_EQ(a->submeshes, b->submeshes);
                ASSERT_EQ(a->capTriangleCount, b->capTriangleCount);
            }
        }
        CheckCut(mesh, pl, out, closedConvex, checked);
    }
}

TEST(SliceProperties, Ellipsoids) {
    std::mt19937 rng(Seed(20261223));
    std::uniform_int_distribution<int> rings(3, 18);
    std::uniform_int_distribution<int> segments(3, 28);
    std::uniform_real_distribution<float> stretch(0.2f, 4.0f);
    SlicedHull out;
    SliceWorkspace ws;
    Checked checked;
    for (int round = 0; round < 1500 && !HasFatalFailure(); ++round) {
        OwnedMesh mesh = KerflineTest::UvSphere(rings(rng), segments(rng), 1.0f, glm::vec3(0.0f),
                                                {stretch(rng), stretch(rng), stretch(rng)});
        Place(mesh, rng, 3.0f);
        const Plane pl = RandomPlane(mesh, rng, round % 3 != 0);
        SCOPED_TRACE(testing::Message() << "round " << round);
        SliceAndCheck(mesh, pl, true, out, ws, checked);
    }
    EXPECT_GT(checked.capped, 1000);
    EXPECT_GT(checked.edgeChecked, 1000);
}

TEST(SliceProperties, BoxLikeCells) {
    // The cells of a cutting grid: small boxes away from the origin, cut near their middle.
    std::mt19937 rng(Seed(42));
    std::uniform_real_distribution<float> size(0.05f, 2.0f);
    std::uniform_int_distribution<int> cell(-20, 20);
    SlicedHull out;
    SliceWorkspace ws;
    Checked checked;
    for (int round = 0; round < 4000 && !HasFatalFailure(); ++round) {
        const glm::vec3 extent(size(rng), size(rng), size(rng));
        const glm::vec3 centre = glm::vec3(cell(rng), cell(rng), cell(rng)) * extent;
        OwnedMesh mesh = KerflineTest::Box(centre, extent);
        if (round % 2 == 1) {
            Place(mesh, rng, 1.0f);
        }
        const Plane pl = RandomPlane(mesh, rng, true);
        SCOPED_TRACE(testing::Message() << "round " << round);
        SliceAndCheck(mesh, pl, true, out, ws, checked);
    }
    EXPECT_GT(checked.capped, 3000);
    EXPECT_GT(checked.edgeChecked, 3000);
}

TEST(SliceProperties, RoundedBoxesAndTori) {
    std::mt19937 rng(Seed(7));
    std::uniform_int_distribution<int> detail(2, 8);
    SlicedHull out;
    SliceWorkspace ws;
    Checked checked;
    for (int round = 0; round < 600 && !HasFatalFailure(); ++round) {
        const bool torus = round % 2 == 0;
        OwnedMesh mesh = torus ? KerflineTest::Torus(detail(rng) * 3, detail(rng) * 2)
                               : KerflineTest::RoundedBox(detail(rng));
        Place(mesh, rng, 2.0f);
        const Plane pl = RandomPlane(mesh, rng, true);
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Neither is convex as a mesh (a coarse grid over the rounded corners dents inward), and the
        // cap is the convex outline of the cut, so only the general checks apply.
        SliceAndCheck(mesh, pl, false, out, ws, checked);
    }
    EXPECT_GT(checked.cuts, 400);
}

TEST(SliceProperties, TriangleSoupWithMixedAttributesAndSubmeshes) {
    std::mt19937 rng(Seed(99));
    KerflineTest::Random soupRng(Seed(99));
    SlicedHull out;
    SliceWorkspace ws;
    Checked checked;
    for (int round = 0; round < 3000 && !HasFatalFailure(); ++round) {
        OwnedMesh mesh = KerflineTest::RandomTriangleSoup(soupRng, [&] { return soupRng.IntIn(1, 3); });
        const Plane pl =
            round % 4 == 0 ? Plane(glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0)) : RandomPlane(mesh, rng, false);
        SCOPED_TRACE(testing::Message() << "round " << round);
        SliceAndCheck(mesh, pl, false, out, ws, checked);
    }
    EXPECT_GT(checked.cuts, 1500);
}

}  // namespace
