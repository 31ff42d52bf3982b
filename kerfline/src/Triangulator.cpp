// Andrew's monotone chain convex hull of the crossing points, fanned into the cap of a cut.
#include "kerfline/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <glm/geometric.hpp>

#include "VectorMath.h"

namespace Kerfline {
namespace {

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Ascending by x, then by y; a function object so that the sort inlines it.
struct SortsBefore {
    bool operator()(const Mapped2D& a, const Mapped2D& b) const {
        const glm::vec2 pa = a.mappedValue();
        const glm::vec2 pb = b.mappedValue();
        return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
    }
};

// Welds hull corners that rounding kept apart: a cut edge shared by two triangles is crossed from
// its two ends, and the two crossing points may differ in their last bits. Such near-duplicates, and
// corners that do not turn left by more than the rounding (on the line through their neighbours, or
// behind it), would give fan triangles without area. Measured in plane units: the second mapped
// coordinate is stretched by the normal's length, so it is scaled back first.
void DropDegenerateCorners(std::vector<std::uint32_t>& ring, const std::vector<Mapped2D>& points, float yScale,
                           float tolerance) {
    auto at = [&](std::size_t i) {
        const glm::vec2 m = points[ring[i % ring.size()]].mappedValue();
        return glm::vec2(m.x, m.y * yScale);
    };
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const glm::vec2 prev = at(i + ring.size() - 1);
            const glm::vec2 here = at(i);
            const glm::vec2 next = at(i + 1);
            // The turn over the base length is the corner's distance from the line prev-next.
            const bool duplicate = glm::length(here - prev) <= tolerance;
            const bool noTurn = Cross(prev, here, next) <= tolerance * glm::length(next - prev);
            if (duplicate || noTurn) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                --i;
            }
        }
    }
}

float Normalised01(float value, float min, float max) {
    const float t = (value - min) / (max - min);
    return std::isfinite(t) ? t : 0.0f;
}

}  // namespace

bool Triangulator::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal, std::vector<Triangle>& tri,
                                 TextureRegion texRegion, Scratch& scratch) {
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
    std::vector<Mapped2D>& mapped = scratch.mapped;
    mapped.clear();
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
        mapped.push_back(point);
        minX = std::min(minX, m.x);
        maxX = std::max(maxX, m.x);
        minY = std::min(minY, m.y);
        maxY = std::max(maxY, m.y);
        largestCoordinate = std::max({largestCoordinate, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    }
    if (mapped.size() < 3) {
        return false;
    }
    std::sort(mapped.begin(), mapped.end(), SortsBefore{});

    // The hull holds positions in the sorted array. Rounding can make a turn test positive both ways
    // round, so that the upper chain keeps points the lower chain kept too and the ring runs over
    // them twice: the upper chain skips those, and the array has room for twice the count anyway.
    const auto count = static_cast<std::uint32_t>(mapped.size());
    std::vector<std::uint32_t>& hull = scratch.hull;
    std::vector<std::uint8_t>& inLowerChain = scratch.inLowerChain;
    hull.resize(2 * static_cast<std::size_t>(count) + 1);
    inLowerChain.assign(count, 0);
    auto turn = [&](std::size_t k, std::uint32_t p) {
        return Cross(mapped[hull[k - 2]].mappedValue(), mapped[hull[k - 1]].mappedValue(), mapped[p].mappedValue());
    };
    std::size_t k = 0;
    for (std::uint32_t p = 0; p < count; ++p) {
        while (k >= 2 && turn(k, p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    for (std::size_t i = 1; i + 1 < k; ++i) {
        inLowerChain[hull[i]] = 1;
    }
    const std::size_t lowerEnd = k + 1;
    for (std::uint32_t p = count - 1; p-- > 0;) {
        if (inLowerChain[p] != 0) {
            continue;
        }
        while (k >= lowerEnd && turn(k, p) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    hull.resize(k - 1);  // the last entry is the first point again

    const float normalLength = glm::length(normal);
    const float tolerance = 16.0f * std::numeric_limits<float>::epsilon() * largestCoordinate;
    DropDegenerateCorners(hull, mapped, normalLength > 0.0f ? 1.0f / normalLength : 1.0f, tolerance);
    const std::size_t m = hull.size();
    if (m <= 2) {
        return false;
    }

    tri.reserve(m - 2);
    auto textureCoordinate = [&](const Mapped2D& corner) {
        const glm::vec2 p = corner.mappedValue();
        return glm::vec2(texRegion.startX() + (texRegion.endX() - texRegion.startX()) * Normalised01(p.x, minX, maxX),
                         texRegion.startY() + (texRegion.endY() - texRegion.startY()) * Normalised01(p.y, minY, maxY));
    };
    for (std::size_t i = 1; i + 1 < m; ++i) {
        const Mapped2D& h0 = mapped[hull[0]];
        const Mapped2D& h1 = mapped[hull[i]];
        const Mapped2D& h2 = mapped[hull[i + 1]];
        Triangle cap(h0.originalValue(), h1.originalValue(), h2.originalValue());
        cap.SetUV(textureCoordinate(h0), textureCoordinate(h1), textureCoordinate(h2));
        cap.SetNormal(normal, normal, normal);
        cap.ComputeTangents();
        tri.push_back(cap);
    }
    return true;
}

bool Triangulator::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal, std::vector<Triangle>& tri,
                                 TextureRegion texRegion) {
    Scratch scratch;
    return MonotoneChain(vertices, normal, tri, texRegion, scratch);
}

bool Triangulator::MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal, std::vector<Triangle>& tri) {
    return MonotoneChain(vertices, normal, tri, TextureRegion(0.0f, 0.0f, 1.0f, 1.0f));
}

}  // namespace Kerfline
