// The exact section of a cut: edges chained into loops by their matching ends, loops nested by their
// signed areas and an even-odd test of one point, and each polygon with its holes ear-clipped.
#include "CapPolygons.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "CapSlivers.h"
#include "CapTriangle.h"
#include "EarClipper.h"
#include "TangentFrame.h"
#include "VectorMath.h"
#include "WatertightSplit.h"

namespace Kerfline {
namespace {

using Scratch = CapPolygons::Scratch;

// A chain's end joins the nearest chain start within this part of the cut's size.
constexpr float kGap = 1e-5f;
constexpr std::uint32_t kNoChain = 0xffffffffu;
// A cap triangle with less than this part of the cap's area is a sliver, to be flipped away.
constexpr double kSliver = 1e-7;

// Joins the chains that did not close, end to start, each end to the nearest start within the gap,
// and adds the loops so closed. A mesh whose seam repeats its vertices a rounding apart, or whose
// file printed them to a few digits, is open by a crack that much wide: its section still has an
// area, and the cap loses a sliver of that width at most.
void JoinChains(std::span<const glm::vec3> edges, Scratch& scratch) {
    auto from = [&](std::uint32_t e) { return edges[2 * static_cast<std::size_t>(e)]; };
    auto to = [&](std::uint32_t e) { return edges[2 * static_cast<std::size_t>(e) + 1]; };
    const auto chains = static_cast<std::uint32_t>(scratch.chainStarts.size());
    scratch.chainStarts.push_back(static_cast<std::uint32_t>(scratch.chainEdges.size()));
    auto start = [&](std::uint32_t c) { return from(scratch.chainEdges[scratch.chainStarts[c]]); };
    auto end = [&](std::uint32_t c) { return to(scratch.chainEdges[scratch.chainStarts[c + 1] - 1]); };

    glm::dvec3 lo(std::numeric_limits<double>::max());
    glm::dvec3 hi(-std::numeric_limits<double>::max());
    for (const glm::vec3& p : edges) {
        if (detail::IsFinite(p)) {
            lo = glm::min(lo, glm::dvec3(p));
            hi = glm::max(hi, glm::dvec3(p));
        }
    }
    // The cut's size in doubles, which a cut across most of the float range does not overflow.
    const auto gap = static_cast<float>(std::min(static_cast<double>(kGap) * glm::length(hi - lo),
                                                 static_cast<double>(std::numeric_limits<float>::max())));

    std::vector<std::uint32_t>& order = scratch.chainOrder;
    order.resize(chains);
    for (std::uint32_t c = 0; c < chains; ++c) {
        order[c] = c;
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return start(a).x < start(b).x; });
    std::vector<std::uint32_t>& next = scratch.chainNext;
    std::vector<std::uint8_t>& joined = scratch.chainJoined;
    next.assign(chains, kNoChain);
    joined.assign(chains, 0);
    for (std::uint32_t c = 0; c < chains; ++c) {
        const glm::vec3 p = end(c);
        auto it = std::lower_bound(order.begin(), order.end(), p.x - gap,
                                   [&](std::uint32_t j, float x) { return start(j).x < x; });
        float nearest = gap;
        for (; it != order.end() && start(*it).x <= p.x + gap; ++it) {
            const float d = glm::length(start(*it) - p);
            if (joined[*it] == 0 && d <= nearest) {
                nearest = d;
                next[c] = *it;
            }
        }
        if (next[c] != kNoChain) {
            joined[next[c]] = 1;
        }
    }

    // Every chain has at most one successor and one predecessor: the joins are paths and cycles.
    std::vector<std::uint8_t>& seen = scratch.chainSeen;
    seen.assign(chains, 0);
    for (std::uint32_t c = 0; c < chains; ++c) {
        if (seen[c] != 0) {
            continue;
        }
        std::uint32_t j = c;
        while (j != kNoChain && seen[j] == 0) {
            seen[j] = 1;
            j = next[j];
        }
        if (j != c) {
            continue;
        }
        const std::size_t loopStart = scratch.loopPoints.size();
        do {
            scratch.loopPoints.insert(scratch.loopPoints.end(),
                                      scratch.chainEdges.begin() + scratch.chainStarts[j],
                                      scratch.chainEdges.begin() + scratch.chainStarts[j + 1]);
            j = next[j];
        } while (j != c);
        if (scratch.loopPoints.size() - loopStart >= 3) {
            scratch.loopStarts.push_back(static_cast<std::uint32_t>(loopStart));
        } else {
            scratch.loopPoints.resize(loopStart);
        }
    }
}

// Chains the edges into closed loops; the edge numbers of each go to loopPoints, loop after loop.
// Chains that stay open are joined across small gaps (JoinChains).
void ChainLoops(std::span<const glm::vec3> edges, Scratch& scratch) {
    const auto count = static_cast<std::uint32_t>(edges.size() / 2);
    auto from = [&](std::uint32_t e) { return edges[2 * static_cast<std::size_t>(e)]; };
    auto to = [&](std::uint32_t e) { return edges[2 * static_cast<std::size_t>(e) + 1]; };
    std::vector<std::uint32_t>& order = scratch.order;
    order.resize(count);
    for (std::uint32_t e = 0; e < count; ++e) {
        order[e] = e;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return detail::PositionLess(from(a), from(b)) || (from(a) == from(b) && a < b);
    });
    scratch.used.assign(count, 0);
    for (std::uint32_t e = 0; e < count; ++e) {
        if (from(e) == to(e) || !detail::IsFinite(from(e)) || !detail::IsFinite(to(e))) {
            scratch.used[e] = 1;
        }
    }
    // The first unused edge starting at p (and ending at q, when given), or count.
    auto startingAt = [&](glm::vec3 p, const glm::vec3* q) {
        auto it = std::lower_bound(order.begin(), order.end(), p, [&](std::uint32_t e, glm::vec3 r) {
            return detail::PositionLess(from(e), r);
        });
        for (; it != order.end() && from(*it) == p; ++it) {
            if (scratch.used[*it] == 0 && (q == nullptr || to(*it) == *q)) {
                return *it;
            }
        }
        return count;
    };
    // An edge run both ways bounds nothing: two faces of one side meet there in the plane (a fold
    // that touches it, or a face lying in it beside the section). Both go before the chaining, which
    // could otherwise turn back along one where loops meet.
    for (std::uint32_t e = 0; e < count; ++e) {
        if (scratch.used[e] == 0) {
            const glm::vec3 start = from(e);
            const std::uint32_t back = startingAt(to(e), &start);
            if (back != count && back != e) {
                scratch.used[e] = 1;
                scratch.used[back] = 1;
            }
        }
    }
    scratch.loopPoints.clear();
    scratch.loopStarts.clear();
    scratch.chainEdges.clear();
    scratch.chainStarts.clear();
    for (std::uint32_t first = 0; first < count; ++first) {
        if (scratch.used[first] != 0) {
            continue;
        }
        const std::size_t loopStart = scratch.loopPoints.size();
        std::uint32_t e = first;
        bool closed = false;
        while (e != count) {
            scratch.used[e] = 1;
            scratch.loopPoints.push_back(e);
            if (to(e) == from(first)) {
                closed = true;
                break;
            }
            e = startingAt(to(e), nullptr);
        }
        if (closed && scratch.loopPoints.size() - loopStart >= 3) {
            scratch.loopStarts.push_back(static_cast<std::uint32_t>(loopStart));
        } else {
            if (!closed) {
                scratch.chainStarts.push_back(static_cast<std::uint32_t>(scratch.chainEdges.size()));
                scratch.chainEdges.insert(scratch.chainEdges.end(),
                                          scratch.loopPoints.begin() + static_cast<std::ptrdiff_t>(loopStart),
                                          scratch.loopPoints.end());
            }
            scratch.loopPoints.resize(loopStart);
        }
    }
    if (!scratch.chainStarts.empty()) {
        JoinChains(edges, scratch);
    }
    scratch.loopStarts.push_back(static_cast<std::uint32_t>(scratch.loopPoints.size()));
}

std::span<const std::uint32_t> Loop(const Scratch& scratch, std::size_t l) {
    return std::span<const std::uint32_t>(scratch.loopPoints)
        .subspan(scratch.loopStarts[l], scratch.loopStarts[l + 1] - scratch.loopStarts[l]);
}

double SignedArea(std::span<const std::uint32_t> loop, const std::vector<glm::dvec2>& plane) {
    double twice = 0.0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        const glm::dvec2 a = plane[loop[k]];
        const glm::dvec2 b = plane[loop[(k + 1) % loop.size()]];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5 * twice;
}

// Even-odd rule: a horizontal ray from p crosses the loop an odd number of times.
bool Contains(std::span<const std::uint32_t> loop, const std::vector<glm::dvec2>& plane, glm::dvec2 p) {
    bool inside = false;
    for (std::size_t k = 0, j = loop.size() - 1; k < loop.size(); j = k++) {
        const glm::dvec2 a = plane[loop[k]];
        const glm::dvec2 b = plane[loop[j]];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Each hole's polygon: the smallest loop around the material that holds the hole's first point.
// Loops too small to have area after rounding are left out (owner −2); outer loops own themselves.
void Nest(const std::vector<glm::dvec2>& plane, double extent, Scratch& scratch) {
    const std::size_t loops = scratch.loopStarts.size() - 1;
    scratch.areas.resize(loops);
    scratch.owner.assign(loops, -2);
    const double minArea = 1e-12 * extent * extent;
    for (std::size_t l = 0; l < loops; ++l) {
        scratch.areas[l] = SignedArea(Loop(scratch, l), plane);
        if (scratch.areas[l] > minArea) {
            scratch.owner[l] = static_cast<std::int32_t>(l);
        }
    }
    for (std::size_t h = 0; h < loops; ++h) {
        if (!(scratch.areas[h] < -minArea)) {
            continue;
        }
        const glm::dvec2 p = plane[Loop(scratch, h)[0]];
        double smallest = std::numeric_limits<double>::infinity();
        for (std::size_t l = 0; l < loops; ++l) {
            if (scratch.owner[l] == static_cast<std::int32_t>(l) && scratch.areas[l] < smallest &&
                scratch.areas[l] > -scratch.areas[h] && Contains(Loop(scratch, l), plane, p)) {
                smallest = scratch.areas[l];
                scratch.owner[h] = static_cast<std::int32_t>(l);
            }
        }
    }
}

}  // namespace

bool CapPolygons::Triangulate(std::span<const glm::vec3> edges, glm::vec3 normal, std::vector<Triangle>& tri,
                              TextureRegion texRegion, Scratch& scratch) {
    tri.clear();
    const glm::vec3 unitNormal = detail::NormalizedFinite(normal);
    if (edges.size() < 6 || unitNormal == glm::vec3(0.0f)) {
        return false;
    }
    ChainLoops(edges, scratch);
    if (scratch.loopStarts.size() < 2) {
        return false;
    }

    // The plane's own coordinates, in doubles from a point of the cut: counter-clockwise about the
    // normal, and as fine far from the origin as near it. The first axis is the convex cap's u.
    glm::vec3 u = detail::NormalizedOrZero(glm::cross(normal, glm::vec3(0.0f, 1.0f, 0.0f)));
    if (glm::dot(u, u) < 1e-10f) {
        u = detail::NormalizedOrZero(glm::cross(normal, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    const glm::dvec3 e1(u);
    const glm::dvec3 e2 = glm::cross(glm::dvec3(unitNormal), e1);
    const glm::dvec3 origin(edges[2 * static_cast<std::size_t>(scratch.loopPoints[0])]);
    const std::size_t edgeCount = edges.size() / 2;
    scratch.plane.resize(edgeCount);
    scratch.uvs.resize(edgeCount);
    glm::dvec2 lo(std::numeric_limits<double>::max());
    glm::dvec2 hi(-std::numeric_limits<double>::max());
    for (const std::uint32_t e : scratch.loopPoints) {
        const glm::dvec3 d = glm::dvec3(edges[2 * static_cast<std::size_t>(e)]) - origin;
        const glm::dvec2 q(glm::dot(d, e1), glm::dot(d, e2));
        scratch.plane[e] = q;
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    Nest(scratch.plane, glm::length(hi - lo), scratch);

    scratch.triangles.clear();
    const std::size_t loops = scratch.loopStarts.size() - 1;
    for (std::size_t l = 0; l < loops; ++l) {
        if (scratch.owner[l] != static_cast<std::int32_t>(l)) {
            continue;
        }
        scratch.polygon.clear();
        scratch.holeStarts.clear();
        for (std::size_t h = 0; h < loops; ++h) {
            if (h != l && scratch.owner[h] == static_cast<std::int32_t>(l)) {
                scratch.holeStarts.push_back(static_cast<std::uint32_t>(scratch.polygon.size()));
                const std::span<const std::uint32_t> hole = Loop(scratch, h);
                scratch.polygon.insert(scratch.polygon.end(), hole.begin(), hole.end());
            }
        }
        scratch.holeStarts.push_back(static_cast<std::uint32_t>(scratch.polygon.size()));
        detail::EarClip(scratch.plane, Loop(scratch, l), scratch.polygon, scratch.holeStarts, scratch,
                        scratch.triangles);
    }
    if (scratch.triangles.empty()) {
        return false;
    }
    detail::RemoveSlivers(scratch.plane, scratch.triangles, kSliver, scratch);

    // Each corner's texture coordinates once: a corner serves three triangles or so. They map the
    // section's bounds onto the region as the convex cap's do (its second axis, u × normal, runs
    // against e2), worked out in doubles, which a section wider than a float's range still fits.
    auto unit = [](double from, double width) {
        const double t = from / width;
        return static_cast<float>(std::isfinite(t) ? t : 0.0);
    };
    for (const std::uint32_t e : scratch.loopPoints) {
        const glm::dvec2 q = scratch.plane[e];
        const float x = unit(q.x - lo.x, hi.x - lo.x);
        const float y = unit(hi.y - q.y, hi.y - lo.y);
        scratch.uvs[e] = glm::vec2(texRegion.startX() + (texRegion.endX() - texRegion.startX()) * x,
                                   texRegion.startY() + (texRegion.endY() - texRegion.startY()) * y);
    }
    tri.reserve(scratch.triangles.size() / 3);
    for (std::size_t k = 0; k < scratch.triangles.size(); k += 3) {
        // Counter-clockwise about the normal from the clipper; the cap faces against it, as the
        // convex cap's triangles do.
        const glm::vec3 a = edges[2 * static_cast<std::size_t>(scratch.triangles[k])];
        const glm::vec3 b = edges[2 * static_cast<std::size_t>(scratch.triangles[k + 2])];
        const glm::vec3 c = edges[2 * static_cast<std::size_t>(scratch.triangles[k + 1])];
        detail::AddCapTriangle(tri, a, b, c, scratch.uvs[scratch.triangles[k]],
                               scratch.uvs[scratch.triangles[k + 2]], scratch.uvs[scratch.triangles[k + 1]],
                               normal, unitNormal);
    }
    return true;
}

}  // namespace Kerfline
