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

bool SortsBefore(const Mapped2D& a, const Mapped2D& b) {
    const glm::vec2 pa = a.mappedValue();
    const glm::vec2 pb = b.mappedValue();
    return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
}

// Welds hull corners that rounding kept apart: a cut edge shared by two triangles is crossed from
// its two ends, and the two crossing points may differ in their last bits. Such near-duplicates, and
// corners that sit on the line through their neighbours, would give fan triangles without area.
// Measured on the 3D points, whose rounding error is known, not on the (scaled) plane coordinates.
void DropDegenerateCorners(std::vector<Mapped2D>& ring, float tolerance) {
    bool changed = true;
    while (changed && ring.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            const glm::vec3 prev = ring[(i + ring.size() - 1) % ring.size()].originalValue();
            const glm::vec3 here = ring[i].originalValue();
            const glm::vec3 next = ring[(i + 1) % ring.size()].originalValue();
            const float span = glm::length(next - prev);
            // |(here − prev) × (next − prev)| / span is the corner's distance from the line.
            const bool duplicate = glm::length(here - prev) <= tolerance;
            const bool onLine = glm::length(glm::cross(here - prev, next - prev)) <= tolerance * span;
            if (duplicate || onLine) {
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
    std::sort(mapped.begin(), mapped.end(), SortsBefore);

    // Rounding can make a turn test positive both ways round, so that neither chain pops the other's
    // points: the upper chain may then grow to the full point count again. Twice the count bounds k.
    std::vector<Mapped2D>& hull = scratch.hull;
    hull.resize(2 * mapped.size() + 1);
    std::size_t k = 0;
    for (const Mapped2D& p : mapped) {
        while (k >= 2 && Cross(hull[k - 2].mappedValue(), hull[k - 1].mappedValue(), p.mappedValue()) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    const std::size_t lowerEnd = k + 1;
    for (std::size_t i = mapped.size() - 1; i-- > 0;) {
        const Mapped2D& p = mapped[i];
        while (k >= lowerEnd &&
               Cross(hull[k - 2].mappedValue(), hull[k - 1].mappedValue(), p.mappedValue()) <= 0.0f) {
            --k;
        }
        hull[k++] = p;
    }
    hull.resize(k - 1);  // the last entry is the first point again

    const float tolerance = 16.0f * std::numeric_limits<float>::epsilon() * largestCoordinate;
    DropDegenerateCorners(hull, tolerance);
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
        const Mapped2D& h0 = hull[0];
        const Mapped2D& h1 = hull[i];
        const Mapped2D& h2 = hull[i + 1];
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
