#pragma once

// Generated meshes for Kerfline's tests and benchmarks: closed shapes with every attribute, plus a
// view that the slicer reads.
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <span>
#include <vector>

#include "TestRandom.h"
#include "kerfline/MeshView.h"

namespace KerflineTest {

// The vertex arrays run in parallel: entry i of each non-empty one belongs to vertex i, and an
// attribute the mesh lacks is an empty array. Each submesh is a triangle list, three indices per
// triangle, into these shared arrays.
struct OwnedMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<std::vector<std::uint32_t>> submeshes;
    std::vector<std::span<const std::uint32_t>> submeshSpans;

    // Valid until the mesh changes.
    Kerfline::MeshView View() {
        // Rebuilt on every call, because a copied OwnedMesh brings along spans that still point
        // into the lists of the mesh it was copied from. The spans need a home in the mesh itself,
        // which is why View cannot be const.
        submeshSpans.assign(submeshes.begin(), submeshes.end());
        return {positions, uvs, normals, tangents, submeshSpans};
    }

    // Pushes to all four arrays so that they stay equally long, and returns the index of the new
    // vertex for use in a submesh.
    std::uint32_t AddVertex(glm::vec3 p, glm::vec2 uv, glm::vec3 n, glm::vec4 t) {
        positions.push_back(p);
        uvs.push_back(uv);
        normals.push_back(n);
        tangents.push_back(t);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    // The division drops a trailing group of fewer than three indices: 7 indices count as 2
    // triangles.
    std::size_t TriangleCount() const {
        std::size_t count = 0;
        for (const auto& s : submeshes) {
            count += s.size() / 3;
        }
        return count;
    }
};

inline constexpr float kPi = 3.14159265358979f;

// An axis-aligned box with four vertices per face (own normals and uvs), 12 triangles facing out.
inline OwnedMesh Box(glm::vec3 center = glm::vec3(0.0f), glm::vec3 size = glm::vec3(1.0f)) {
    OwnedMesh mesh;
    mesh.submeshes.resize(1);
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 normal, right, up;
    };
    // Four corners per face instead of eight shared ones, because a box corner needs a different
    // normal, tangent and uv on each of its three faces.
    const Face faces[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // right × up is the outward normal for every face, so (b − a) × (c − a) points out.
        std::uint32_t corner[4];
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const float sx[4] = {-1, 1, 1, -1};
        const float sy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            // The sum is a corner of the cube from -1 to 1, scaled per axis by the half size. On
            // the top face of the unit box, k = 0 gives (-1, 1, 1) * 0.5 = (-0.5, 0.5, 0.5).
            // Negative sizes would mirror the positions but not the normals.
            const glm::vec3 p = center + (f.normal + sx[k] * f.right + sy[k] * f.up) * h;
            corner[k] = mesh.AddVertex(p, uv[k], f.normal, glm::vec4(f.right, 1.0f));
        }
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the order of the
        // corners, so they face the same way.
        mesh.submeshes[0].insert(mesh.submeshes[0].end(),
                                 {corner[0], corner[1], corner[2], corner[0], corner[2], corner[3]});
    }
    return mesh;
}

// A UV sphere with `rings` latitude bands and `segments` longitude bands, triangles facing out.
inline OwnedMesh UvSphere(int rings, int segments, float radius = 1.0f, glm::vec3 center = glm::vec3(0.0f),
                          glm::vec3 scale = glm::vec3(1.0f)) {
    OwnedMesh mesh;
    mesh.submeshes.resize(1);
    // Both loops include their end value. The last column repeats the positions of the first with
    // u = 1 instead of 0, and each pole is a whole row of vertices at practically one point. Both
    // counts are divisors, so they must not be zero, and rings must be at least 2 for the sphere
    // to have triangles.
    for (int r = 0; r <= rings; ++r) {
        const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi));
            // The direction of growing phi. It does not depend on theta, so it has unit length
            // even at the poles, where the circle of latitude shrinks to a point.
            const glm::vec4 tangent(-std::sin(phi), 0.0f, std::cos(phi), 1.0f);
            // Positions are multiplied by the scale but normals divided by it, which keeps them
            // perpendicular to a stretched surface. With scale (2, 1, 1), dir (0.707, 0.707, 0)
            // gets the normal (0.447, 0.894, 0). No component of the scale may be zero.
            mesh.AddVertex(center + radius * dir * scale,
                           {static_cast<float>(s) / static_cast<float>(segments),
                            1.0f - static_cast<float>(r) / static_cast<float>(rings)},
                           glm::normalize(dir / scale), tangent);
        }
    }
    // A row holds segments + 1 vertices, the repeated column included: with 4 segments, (1, 0) is
    // vertex 5.
    auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    auto& idx = mesh.submeshes[0];
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // With y up and phi turning from x toward z, (r, s+1) → (r+1, s) winds outward.
            if (r != 0) {
                idx.insert(idx.end(), {at(r, s), at(r, s + 1), at(r + 1, s)});
            }
            if (r != rings - 1) {
                idx.insert(idx.end(), {at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
            }
        }
    }
    return mesh;
}

// A ring torus around the y axis.
inline OwnedMesh Torus(int rings, int segments, float major = 1.0f, float minor = 0.35f) {
    OwnedMesh mesh;
    mesh.submeshes.resize(1);
    // Here r goes around the y axis and s around the tube. Both directions repeat their first
    // vertices at the end, with the uv at 1. Neither count may be zero, and minor must stay below
    // major for the hole to remain open.
    for (int r = 0; r <= rings; ++r) {
        const float phi = 2.0f * kPi * static_cast<float>(r) / static_cast<float>(rings);
        const glm::vec3 axis(std::cos(phi), 0.0f, std::sin(phi));
        for (int s = 0; s <= segments; ++s) {
            const float psi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n = std::cos(psi) * axis + std::sin(psi) * glm::vec3(0, 1, 0);
            mesh.AddVertex(major * axis + minor * n,
                           {static_cast<float>(r) / static_cast<float>(rings),
                            static_cast<float>(s) / static_cast<float>(segments)},
                           n, glm::vec4(-std::sin(phi), 0.0f, std::cos(phi), 1.0f));
        }
    }
    auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    auto& idx = mesh.submeshes[0];
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // At r = s = 0 the outward normal is x, a step in s goes toward y and a step in r
            // toward z; y × z = x, so this order faces out. There are no poles, so every cell
            // gives two triangles.
            idx.insert(idx.end(), {at(r, s), at(r, s + 1), at(r + 1, s)});
            idx.insert(idx.end(), {at(r + 1, s), at(r, s + 1), at(r + 1, s + 1)});
        }
    }
    return mesh;
}

// A cube of half-size 1 with edges rounded by `radius`, each face an n × n grid (12 n² triangles).
inline OwnedMesh RoundedBox(int n, float radius = 0.25f) {
    OwnedMesh mesh;
    mesh.submeshes.resize(1);
    // The shape is a smaller cube of this half size with a ball of the given radius swept over it.
    // The radius must be above 0, or the offset normalized below is zero, and at most 1, where the
    // inner cube shrinks to a point and the result is a sphere.
    const float inner = 1.0f - radius;
    struct Face {
        glm::vec3 normal, right, up;
    };
    const Face faces[] = {
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Taken before the face adds its (n + 1)² vertices, so that its grid indices can start
        // from zero.
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.positions.size());
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
                const float y = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
                const glm::vec3 cube = f.normal + x * f.right + y * f.up;
                // Clamping finds the nearest point of the inner cube. With radius 0.25, the face
                // centre (0, 1, 0) has core (0, 0.75, 0) and stays where it is, while the corner
                // (1, 1, 1) has core (0.75, 0.75, 0.75) and is pulled in to about 0.894 on each
                // axis.
                const glm::vec3 core = glm::clamp(cube, glm::vec3(-inner), glm::vec3(inner));
                const glm::vec3 out = glm::normalize(cube - core);
                mesh.AddVertex(core + radius * out,
                               {static_cast<float>(i) / static_cast<float>(n),
                                static_cast<float>(j) / static_cast<float>(n)},
                               out, glm::vec4(f.right, 1.0f));
            }
        }
        auto at = [base, n](int i, int j) { return base + static_cast<std::uint32_t>(j * (n + 1) + i); };
        auto& idx = mesh.submeshes[0];
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                idx.insert(idx.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                idx.insert(idx.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
            }
        }
    }
    return mesh;
}

// Merges vertices closer than 1e-5 (the generators repeat seam and pole vertices), so that the
// mesh is closed by its indices as a file's mesh would be.
inline OwnedMesh Welded(const OwnedMesh& in) {
    OwnedMesh out;
    std::map<std::array<long long, 3>, std::uint32_t> seen;
    // Maps each input vertex to its output vertex. All four attributes are read for every new
    // vertex, so the input must have them all.
    std::vector<std::uint32_t> remap(in.positions.size());
    for (std::size_t v = 0; v < in.positions.size(); ++v) {
        const glm::vec3 p = in.positions[v];
        // Each coordinate becomes a whole number of 1e-5 steps, so 0.5 and 0.500004 both give
        // 50000. Whole numbers also make an exact, ordered map key.
        const std::array<long long, 3> key = {std::llround(p.x * 1e5), std::llround(p.y * 1e5),
                                              std::llround(p.z * 1e5)};
        // The size is the index the vertex will get if it is new; if the key is known, emplace
        // keeps the earlier index. The first vertex at a position therefore supplies the
        // attributes: a welded box has 8 vertices, each with the normal of the first face that
        // reached it.
        auto [it, added] = seen.emplace(key, static_cast<std::uint32_t>(out.positions.size()));
        if (added) {
            out.AddVertex(p, in.uvs[v], in.normals[v], in.tangents[v]);
        }
        remap[v] = it->second;
    }
    out.submeshes.resize(in.submeshes.size());
    for (std::size_t s = 0; s < in.submeshes.size(); ++s) {
        for (std::size_t j = 0; j + 2 < in.submeshes[s].size(); j += 3) {
            const std::uint32_t a = remap[in.submeshes[s][j]];
            const std::uint32_t b = remap[in.submeshes[s][j + 1]];
            const std::uint32_t c = remap[in.submeshes[s][j + 2]];
            // A triangle with two corners merged has no area, and its edges would upset a check
            // that counts each edge once per direction.
            if (a != b && b != c && a != c) {
                out.submeshes[s].insert(out.submeshes[s].end(), {a, b, c});
            }
        }
    }
    return out;
}

// Triangle soup over up to 43 random vertices: some on the plane y = 0.5 and indices repeated, so
// every vertex case comes up; each attribute is present with chance 0.7. `submeshCount()` is asked
// once the vertices are drawn, so a caller that draws it from `rng` keeps its stream in this order.
// One draw per statement: the order of draws is the order of the lines.
template <class SubmeshCount>
OwnedMesh RandomTriangleSoup(Random& rng, SubmeshCount submeshCount) {
    OwnedMesh mesh;
    const int vertices = 3 + rng.IntIn(0, 40);
    const bool uv = rng.Chance(0.7f);
    const bool normal = rng.Chance(0.7f);
    const bool tangent = rng.Chance(0.7f);
    auto coordinate = [&rng] { return rng.Uniform(-2.0f, 2.0f); };
    for (int i = 0; i < vertices; ++i) {
        glm::vec3 p;
        p.x = coordinate();
        p.y = coordinate();
        p.z = coordinate();
        if (rng.Chance(0.2f)) {
            p.y = 0.5f;
        }
        mesh.positions.push_back(p);
        if (uv) {
            glm::vec2& t = mesh.uvs.emplace_back();
            t.x = coordinate();
            t.y = coordinate();
        }
        if (normal) {
            glm::vec3& n = mesh.normals.emplace_back();
            n.x = coordinate();
            n.y = coordinate();
            n.z = coordinate();
        }
        if (tangent) {
            glm::vec4& t = mesh.tangents.emplace_back(0.0f, 0.0f, 0.0f, 1.0f);
            t.x = coordinate();
            t.y = coordinate();
            t.z = coordinate();
        }
    }
    mesh.submeshes.resize(static_cast<std::size_t>(submeshCount()));
    for (auto& idx : mesh.submeshes) {
        const int tris = rng.IntIn(0, 40);
        for (int t = 0; t < 3 * tris; ++t) {
            idx.push_back(static_cast<std::uint32_t>(rng.IntIn(0, vertices - 1)));
        }
    }
    return mesh;
}

}  // namespace KerflineTest
