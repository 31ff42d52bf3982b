// Hole bridges as in Eberly, "Triangulation by Ear Clipping" (2002): from a hole's rightmost point
// a ray to the right meets the nearest edge, and the bridge goes to a corner that sees the point.
#include "HoleBridges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kerfline::detail {
namespace {

// The hole's rightmost point (the lowest of equals), where its bridge starts.
std::uint32_t RightmostCorner(const Ring& ring, std::uint32_t first, std::size_t size) {
    std::uint32_t best = first;
    for (std::uint32_t k = 1; k < size; ++k) {
        const glm::dvec2 p = ring.At(first + k);
        const glm::dvec2 b = ring.At(best);
        if (p.x > b.x || (p.x == b.x && p.y < b.y)) {
            best = first + k;
        }
    }
    return best;
}

// The ray from the hole's point to the right meets the nearest edge at x = nearest; the target is
// that edge's right end (or the corner the ray passes through). kNone when no edge is met.
std::uint32_t NearestEdgeEnd(const Ring& ring, std::uint32_t start, glm::dvec2 hole, double& nearest) {
    nearest = std::numeric_limits<double>::infinity();
    std::uint32_t target = Ring::kNone;
    std::uint32_t p = start;
    do {
        const glm::dvec2 a = ring.At(p);
        const glm::dvec2 b = ring.At(ring.Next(p));
        // Seen from inside a counter-clockwise loop, the edges to the right run upward.
        if (a.y <= hole.y && b.y >= hole.y && b.y != a.y) {
            const double x = a.x + (hole.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x >= hole.x && x < nearest) {
                nearest = x;
                target = a.x > b.x ? p : ring.Next(p);
                if (x == hole.x) {
                    target = hole.y == a.y ? p : (hole.y == b.y ? ring.Next(p) : target);
                }
            }
        }
        p = ring.Next(p);
    } while (p != start);
    return target;
}

// A corner inside the triangle of the hole's point, the ray's hit and the edge's end may hide that
// end from the point: the bridge then goes to the one of them closest in angle to the ray.
std::uint32_t VisibleCorner(const Ring& ring, glm::dvec2 hole, double nearest, std::uint32_t target) {
    const glm::dvec2 hit(nearest, hole.y);
    const glm::dvec2 end = ring.At(target);
    double bestTan = std::numeric_limits<double>::infinity();
    const std::uint32_t stop = target;
    std::uint32_t p = target;
    do {
        const glm::dvec2 r = ring.At(p);
        if (r.x >= hole.x && r.x <= end.x && r.x != hole.x) {
            const double s1 = Orient(hole, hit, r);
            const double s2 = Orient(hit, end, r);
            const double s3 = Orient(end, hole, r);
            const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            if (inside && ring.LocallyInside(p, hole)) {
                const double tan = std::abs(hole.y - r.y) / (r.x - hole.x);
                if (tan < bestTan || (tan == bestTan && r.x < ring.At(target).x)) {
                    target = p;
                    bestTan = tan;
                }
            }
        }
        p = ring.Next(p);
    } while (p != stop);
    return target;
}

// target → m → the hole → a copy of m → a copy of target → on round the outer loop.
void Splice(Ring& ring, std::uint32_t target, std::uint32_t m) {
    std::vector<Ring::Node>& nodes = ring.nodes;
    const std::uint32_t target2 = ring.Clone(target);
    const std::uint32_t m2 = ring.Clone(m);
    const std::uint32_t targetNext = ring.Next(target);
    const std::uint32_t mPrev = ring.Prev(m);
    nodes[target].next = m;
    nodes[m].prev = target;
    nodes[target2].next = targetNext;
    nodes[targetNext].prev = target2;
    nodes[m2].next = target2;
    nodes[target2].prev = m2;
    nodes[mPrev].next = m2;
    nodes[m2].prev = mPrev;
}

// Joins the hole at node m (its rightmost point) to the outer loop through start; false when no
// edge is met (a hole outside its polygon).
bool Bridge(Ring& ring, std::uint32_t start, std::uint32_t m) {
    const glm::dvec2 hole = ring.At(m);
    double nearest = 0.0;
    std::uint32_t target = NearestEdgeEnd(ring, start, hole, nearest);
    if (target == Ring::kNone) {
        return false;
    }
    if (nearest != hole.x) {
        target = VisibleCorner(ring, hole, nearest, target);
    }
    Splice(ring, target, m);
    return true;
}

}  // namespace

std::size_t BridgeHoles(Ring& ring, std::uint32_t start, std::span<const std::uint32_t> holes,
                        std::span<const std::uint32_t> holeStarts, std::vector<std::uint32_t>& order) {
    order.clear();
    for (std::size_t h = 0; h + 1 < holeStarts.size(); ++h) {
        const std::span<const std::uint32_t> loop =
            holes.subspan(holeStarts[h], holeStarts[h + 1] - holeStarts[h]);
        if (loop.size() < 3) {
            continue;
        }
        order.push_back(RightmostCorner(ring, ring.Add(loop), loop.size()));
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return ring.At(a).x > ring.At(b).x; });
    std::size_t added = 0;
    for (const std::uint32_t m : order) {
        std::uint32_t size = 1;
        for (std::uint32_t p = ring.Next(m); p != m; p = ring.Next(p)) {
            ++size;
        }
        if (Bridge(ring, start, m)) {
            added += size + 2;
        }
    }
    return added;
}

}  // namespace Kerfline::detail
