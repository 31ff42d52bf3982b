// Andrew's monotone chain convex hull of the crossing points, fanned into the cap of a cut.
#include "kerfline/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <limits>

#include "CapTriangle.h"
#include "MonotoneChain.h"
#include "TangentFrame.h"
#include "VectorMath.h"

namespace Kerfline {
namespace {

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A key that orders as (x, then y) does for finite coordinates: the float bits made to sort as
// unsigned integers, with -0 first turned into +0 so that the two still compare equal.
std::uint64_t OrderKey(glm::vec2 m) {
    auto bits = [](float f) {
        const auto b = detail::FloatBits(f + 0.0f);
        return (b & 0x80000000u) != 0 ? ~b : (b | 0x80000000u);
    };
    return (static_cast<std::uint64_t>(bits(m.x)) << 32) | bits(m.y);
}

// Welds hull corners that rounding kept apart: a cut edge shared by two triangles is crossed from
// its two ends, and the two crossing points may differ in their last bits. Such near-duplicates, and
// corners that do not turn left by more than the rounding (on the line through their neighbours, or
// behind it), would give fan triangles without area. Measured in plane units: the second mapped
// coordinate is stretched by the normal's length, so it is scaled back first. ring holds positions
// in points; corners holds their scaled coordinates and is kept in step with it.
void DropDegenerateCorners(std::vector<std::uint32_t>& ring, std::vector<glm::vec2>& corners,
                           std::vector<std::uint8_t>& dirty, const std::vector<glm::vec2>& points,
                           float yScale, float tolerance) {
    corners.resize(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 m = points[ring[i]];
        corners[i] = glm::vec2(m.x, m.y * yScale);
    }
    // A corner kept once is kept again as long as its neighbours stay the same, so after the first
    // round only corners next to a dropped one are looked at again.
    dirty.assign(ring.size(), 1);
    auto erase = [](auto& v, std::size_t i) { v.erase(v.begin() + static_cast<std::ptrdiff_t>(i)); };
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            if (dirty[i] == 0) {
                continue;
            }
            dirty[i] = 0;
            const std::size_t n = ring.size();
            const glm::vec2 prev = corners[i == 0 ? n - 1 : i - 1];
            const glm::vec2 here = corners[i];
            const glm::vec2 next = corners[i + 1 == n ? 0 : i + 1];
            // The turn over the base length is the corner's distance from the line prev-next.
            const bool duplicate = glm::length(here - prev) <= tolerance;
            const bool noTurn = Cross(prev, here, next) <= tolerance * glm::length(next - prev);
            if (duplicate || noTurn) {
                erase(ring, i);
                erase(corners, i);
                erase(dirty, i);
                const std::size_t left = ring.size();
                dirty[i == 0 ? left - 1 : i - 1] = 1;
                dirty[i == left ? 0 : i] = 1;
                changed = true;
                --i;
            }
        }
    }
}

// Makes v at least n long; the arrays of a scratch only grow, so that later cuts write in place.
template <class T>
T* AtLeast(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) {
        v.resize(n);
    }
    return v.data();
}

// How close two corners (or a corner and the line through its neighbours) count as one. The
// rounding of a crossing point grows with its coordinates, so the fixed rule measures from the
// largest one; far from the origin that exceeds the cap itself and would drop real corners, so it
// never goes above a hundredth of the cap's size. Near the origin that bound is never reached and
// the cap is the one the rule always gave.
float CornerTolerance(ToleranceMode mode, float largestCoordinate, float extent) {
    constexpr float kRounding = 16.0f * std::numeric_limits<float>::epsilon();
    if (mode == ToleranceMode::Relative) {
        return kRounding * extent;
    }
    return std::min(kRounding * largestCoordinate, 0.01f * extent);
}

}  // namespace

bool detail::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal, std::vector<Triangle>& tri,
                           TextureRegion texRegion, MonotoneChainScratch& scratch,
                           ToleranceMode tolerancePolicy) {
    using SortKey = MonotoneChainScratch::SortKey;
    tri.clear();
    if (vertices.size() < 3) {
        return false;
    }

    // Plane basis: for the normal (0, 1, 0) this lays the cap out in local x and z.
    glm::vec3 u = detail::NormalizedOrZero(glm::cross(normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (glm::dot(u, u) < 1e-10f) {
        u = detail::NormalizedOrZero(glm::cross(normal, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    const glm::vec3 v = glm::cross(u, normal);

    // Points without a finite position have no place on the cap (and would break the sort's order).
    Mapped2D* const mapped = AtLeast(scratch.mapped, vertices.size());
    SortKey* const keys = AtLeast(scratch.keys, vertices.size());
    std::uint32_t count = 0;
    float minX = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxY = -std::numeric_limits<float>::max();
    float largestCoordinate = 0.0f;
    for (const glm::vec3& p : vertices) {
        const Mapped2D point(p, u, v);
        const glm::vec2 m = point.mappedValue();
        if (!detail::IsFinite(m) || !detail::IsFinite(p)) {
            continue;
        }
        keys[count] = {OrderKey(m), count};
        mapped[count] = point;
        ++count;
        minX = std::min(minX, m.x);
        maxX = std::max(maxX, m.x);
        minY = std::min(minY, m.y);
        maxY = std::max(maxY, m.y);
        // Folded from the inside out, so that only one comparison a point waits on the last.
        const float largestHere = std::max(std::abs(p.x), std::max(std::abs(p.y), std::abs(p.z)));
        largestCoordinate = std::max(largestCoordinate, largestHere);
    }
    if (count < 3) {
        return false;
    }
    // Ascending by x, then by y. The keys compare exactly as the coordinates do, so the sort makes
    // the same moves as a sort of the points themselves would, only on smaller records.
    std::sort(keys, keys + count, [](const SortKey& a, const SortKey& b) { return a.key < b.key; });
    glm::vec2* const sorted = AtLeast(scratch.sorted, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        sorted[i] = mapped[keys[i].index].mappedValue();
    }

    // The chain's stack holds positions in the sorted array, with their coordinates alongside.
    // Rounding can make a turn test positive both ways round, so that the upper chain keeps points
    // the lower chain kept too and the ring runs over them twice: the upper chain skips those, and
    // the stack has room for twice the count anyway.
    std::uint32_t* const stack = AtLeast(scratch.stack, 2 * static_cast<std::size_t>(count) + 1);
    glm::vec2* const stackXY = AtLeast(scratch.stackXY, 2 * static_cast<std::size_t>(count) + 1);
    std::uint8_t* const inLowerChain = AtLeast(scratch.inLowerChain, count);
    std::fill(inLowerChain, inLowerChain + count, std::uint8_t{0});
    // The top two entries are also kept in locals, so that a turn test does not wait on the store
    // that just pushed them.
    std::size_t k = 0;
    glm::vec2 top(0.0f);
    glm::vec2 second(0.0f);
    // Pushes point p, first popping the corners it does not turn left from, down to `floor` entries.
    const auto push = [&](std::uint32_t p, std::size_t floor) {
        const glm::vec2 at = sorted[p];
        while (k >= floor && Cross(second, top, at) <= 0.0f) {
            --k;
            top = second;
            if (k >= 2) {
                second = stackXY[k - 2];
            }
        }
        stack[k] = p;
        stackXY[k] = at;
        ++k;
        second = top;
        top = at;
    };
    for (std::uint32_t p = 0; p < count; ++p) {
        push(p, 2);
    }
    for (std::size_t i = 1; i + 1 < k; ++i) {
        inLowerChain[stack[i]] = 1;
    }
    const std::size_t lowerEnd = k + 1;
    for (std::uint32_t p = count - 1; p-- > 0;) {
        if (inLowerChain[p] == 0) {
            push(p, lowerEnd);
        }
    }
    std::vector<std::uint32_t>& hull = scratch.hull;
    hull.assign(stack, stack + (k - 1));  // the last entry is the first point again

    const float normalLength = glm::length(normal);
    const float yScale = normalLength > 0.0f ? 1.0f / normalLength : 1.0f;
    const float extent = std::max(maxX - minX, (maxY - minY) * yScale);
    const float tolerance = CornerTolerance(tolerancePolicy, largestCoordinate, extent);
    DropDegenerateCorners(hull, scratch.corners, scratch.dirty, scratch.sorted, yScale, tolerance);
    const std::size_t m = hull.size();
    if (m <= 2) {
        return false;
    }

    // Each hull corner's position and texture coordinate, once: the fan visits h0 in every triangle.
    glm::vec3* const cornerPositions = AtLeast(scratch.cornerPositions, m);
    glm::vec2* const cornerUvs = AtLeast(scratch.cornerUvs, m);
    for (std::size_t i = 0; i < m; ++i) {
        cornerPositions[i] = mapped[keys[hull[i]].index].originalValue();
        const glm::vec2 p = sorted[hull[i]];
        cornerUvs[i] = detail::CapUv(texRegion, p, minX, maxX, minY, maxY);
    }
    // Every corner carries the plane normal, so the tangent frame normalises it once for the cap.
    const glm::vec3 unitNormal = detail::NormalizedFinite(normal);
    tri.reserve(m - 2);
    for (std::size_t i = 1; i + 1 < m; ++i) {
        detail::AddCapTriangle(tri, cornerPositions[0], cornerPositions[i], cornerPositions[i + 1],
                               cornerUvs[0], cornerUvs[i], cornerUvs[i + 1], normal, unitNormal);
    }
    return true;
}

bool Triangulator::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                                 std::vector<Triangle>& tri, TextureRegion texRegion) {
    detail::MonotoneChainScratch scratch;
    return detail::MonotoneChain(vertices, normal, tri, texRegion, scratch);
}

bool Triangulator::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                                 std::vector<Triangle>& tri) {
    return MonotoneChain(vertices, normal, tri, TextureRegion(0.0f, 0.0f, 1.0f, 1.0f));
}

}  // namespace Kerfline
