#pragma once

// The watertight split: every crossing point is computed from its edge alone, from the edge's
// lesser end (by position) with t = d_lesser / (d_lesser − d_other), so the two triangles of an
// edge get the same point to the bit whichever way round they name it, and t never leaves [0, 1].
// Attributes are interpolated along the edge, so a shared crossing carries one set of them. Each
// split triangle also files the cap edge it contributes: from where its boundary enters the lower
// side to where it leaves it, which runs the lower hull's cap counter-clockwise about the normal.
#include <cstdint>
#include <glm/geometric.hpp>
#include <utility>

#include "TriangleSort.h"

namespace Kerfline::detail {

inline std::uint64_t VertexKey(std::uint32_t i) {
    return (static_cast<std::uint64_t>(i) << 32) | i;
}
inline std::uint64_t EdgeKey(std::uint32_t i, std::uint32_t j) {
    const std::uint32_t lo = i < j ? i : j;
    const std::uint32_t hi = i < j ? j : i;
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}
inline bool IsVertexKey(std::uint64_t key) {
    return (key >> 32) == (key & 0xffffffffu);
}

inline bool PositionLess(glm::vec3 a, glm::vec3 b) {
    if (a.x != b.x) {
        return a.x < b.x;
    }
    if (a.y != b.y) {
        return a.y < b.y;
    }
    return a.z < b.z;
}

// The side code of a signed distance: UP 0, DOWN 1, ON 2 (also for a NaN distance).
template <class Real>
std::uint8_t SideOfDistance(Real d, Real band) {
    const int up = d > band;
    const int down = d < -band;
    return static_cast<std::uint8_t>(2 - 2 * up - down);
}

struct WatertightSplitter {
    const MeshView& mesh;
    Flags flags;
    const double* distances;
    glm::vec3 normal;
    // The exact cut: a triangle lying in the plane goes with the material behind it (the side its
    // front faces away from), bounds the cap there, and does not count as a side of the cut.
    bool exactPlaneFaces;
    // For a welded cut, a flag per source vertex and hull (upper, lower) set to `mark` when the hull
    // uses the vertex; null otherwise. Parts sorted at once may set one flag together: the stores are atomic.
    std::uint8_t* used[2] = {nullptr, nullptr};
    std::uint8_t mark = 1;  // this cut's number in the flags; other values are earlier cuts'

    void MarkUsed(bool up, std::uint32_t v) const {
        __atomic_store_n(used[up ? 0 : 1] + v, mark, __ATOMIC_RELAXED);
    }

    struct Corner {
        SplitCorner corner;
        std::uint64_t key;
    };

    Corner Source(std::uint32_t i) const { return {SourceCorner(mesh, flags, i), VertexKey(i)}; }

    Corner Crossing(std::uint32_t i, std::uint32_t j) const {
        if (PositionLess(mesh.positions[j], mesh.positions[i])) {
            std::swap(i, j);
        }
        const double di = distances[i];
        const double td = di / (di - distances[j]);
        const auto t = static_cast<float>(td);
        Corner c{{}, EdgeKey(i, j)};
        // In doubles, so that an edge spanning most of the float range does not overflow.
        const glm::dvec3 a(mesh.positions[i]);
        c.corner.position = glm::vec3(a + (glm::dvec3(mesh.positions[j]) - a) * td);
        // Weighted sums rather than a + (b − a) t, whose difference can overflow.
        if (flags.uv) {
            c.corner.attributes.uv = mesh.uvs[i] * (1.0f - t) + mesh.uvs[j] * t;
        }
        if (flags.normal) {
            c.corner.attributes.normal = mesh.normals[i] * (1.0f - t) + mesh.normals[j] * t;
        }
        if (flags.tangent) {
            c.corner.attributes.tangent = mesh.tangents[i] * (1.0f - t) + mesh.tangents[j] * t;
        }
        return c;
    }

    template <class Lists>
    void Add(SortTarget<Lists>& target, bool up, const Corner& a, const Corner& b, const Corner& c) const {
        const std::uint32_t piece = target.AddPiece(a.corner, b.corner, c.corner);
        std::vector<std::uint64_t>& keys = target.lists.pieceKeys;
        const std::size_t at = 3 * static_cast<std::size_t>(piece);
        if (keys.size() < at + 3) {
            keys.resize(std::max<std::size_t>(2 * keys.size(), at + 96));
        }
        keys[at] = a.key;
        keys[at + 1] = b.key;
        keys[at + 2] = c.key;
        (up ? target.upper : target.lower).AddPiece(piece);
        if (used[0] != nullptr) {
            for (const Corner* corner : {&a, &b, &c}) {
                if (IsVertexKey(corner->key)) {
                    MarkUsed(up, static_cast<std::uint32_t>(corner->key));
                }
            }
        }
    }

    template <class Lists>
    bool Split(SortTarget<Lists>& target, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
               SideOfPlane sa, SideOfPlane sb, SideOfPlane sc) const {
        const std::uint32_t id[3] = {i0, i1, i2};
        const SideOfPlane side[3] = {sa, sb, sc};
        const int onCount = (sa == SideOfPlane::ON) + (sb == SideOfPlane::ON) + (sc == SideOfPlane::ON);
        if (onCount >= 2) {
            return false;
        }
        if (onCount == 1) {
            // The corner on the plane, k, and a crossing on the opposite edge.
            const int k = sa == SideOfPlane::ON ? 0 : (sb == SideOfPlane::ON ? 1 : 2);
            const int b = (k + 1) % 3;
            const int c = (k + 2) % 3;
            if (side[b] == side[c]) {
                return false;
            }
            const Corner ck = Source(id[k]);
            const Corner cb = Source(id[b]);
            const Corner cc = Source(id[c]);
            const Corner q = Crossing(id[b], id[c]);
            const bool bUp = side[b] == SideOfPlane::UP;
            Add(target, bUp, ck, cb, q);
            Add(target, !bUp, ck, q, cc);
            target.points.Push(bUp ? q.corner.position : ck.corner.position);
            target.points.Push(bUp ? ck.corner.position : q.corner.position);
            return true;
        }
        // The corner alone on its side, l, and crossings on its two edges.
        const int l = sa == sb ? 2 : (sa == sc ? 1 : 0);
        const int b = (l + 1) % 3;
        const int c = (l + 2) % 3;
        const Corner cl = Source(id[l]);
        const Corner cb = Source(id[b]);
        const Corner cc = Source(id[c]);
        const Corner q1 = Crossing(id[l], id[b]);
        const Corner q2 = Crossing(id[c], id[l]);
        const bool lUp = side[l] == SideOfPlane::UP;
        Add(target, lUp, cl, q1, q2);
        Add(target, !lUp, q1, cb, cc);
        Add(target, !lUp, q1, cc, q2);
        target.points.Push(lUp ? q1.corner.position : q2.corner.position);
        target.points.Push(lUp ? q2.corner.position : q1.corner.position);
        return true;
    }

    // Which side a triangle lying in the plane goes to: upper (the game's rule), or in the exact
    // cut the side behind its front, upper when it faces against the normal.
    bool InPlaneGoesUp(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) const {
        if (!exactPlaneFaces) {
            return true;
        }
        const glm::dvec3 a(mesh.positions[i0]);
        const glm::dvec3 facing =
            glm::cross(glm::dvec3(mesh.positions[i1]) - a, glm::dvec3(mesh.positions[i2]) - a);
        return glm::dot(facing, glm::dvec3(normal)) < 0.0;
    }
    bool InPlaneCounts() const { return !exactPlaneFaces; }

    // A lower triangle with an edge in the plane borders the cap along that edge, run the other way;
    // one lying in the plane (the exact cut's, facing along the normal) along all three: the cap
    // then covers the section less that face, which closes the lower hull itself.
    template <class Lists>
    void Whole(SortTarget<Lists>& target, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
               SideOfPlane sa, SideOfPlane sb, SideOfPlane sc, bool up) const {
        if (used[0] != nullptr) {
            MarkUsed(up, i0);
            MarkUsed(up, i1);
            MarkUsed(up, i2);
        }
        if (up) {
            return;
        }
        const bool on[3] = {sa == SideOfPlane::ON, sb == SideOfPlane::ON, sc == SideOfPlane::ON};
        if (on[0] + on[1] + on[2] < 2) {
            return;
        }
        const std::uint32_t id[3] = {i0, i1, i2};
        for (int k = 0; k < 3; ++k) {
            if (on[k] && on[(k + 1) % 3]) {
                target.points.Push(mesh.positions[id[(k + 1) % 3]]);
                target.points.Push(mesh.positions[id[k]]);
            }
        }
    }
};

}  // namespace Kerfline::detail
