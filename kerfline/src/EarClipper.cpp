// Ear clipping with holes joined to the outer loop by bridges (Eberly, "Triangulation by Ear
// Clipping", 2002); the corners to try wait in a queue, each ear's neighbours joining it.
#include "EarClipper.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "VectorMath.h"

namespace Kerfline::detail {
namespace {

using Node = CapPolygons::Scratch::Node;
constexpr std::uint32_t kNone = 0xffffffffu;
// A turn smaller than this part of the product of its two edges counts as straight: the points come
// from float positions, so straight lines in space are not straight to the last bit here.
constexpr double kFlat = 1e-9;

struct Ring {
    std::span<const glm::dvec2> points;
    std::vector<Node>& nodes;

    glm::dvec2 At(std::uint32_t n) const { return points[nodes[n].point]; }
    std::uint32_t Next(std::uint32_t n) const { return nodes[n].next; }
    std::uint32_t Prev(std::uint32_t n) const { return nodes[n].prev; }

    std::uint32_t Add(std::span<const std::uint32_t> loop) {
        const auto first = static_cast<std::uint32_t>(nodes.size());
        const auto n = static_cast<std::uint32_t>(loop.size());
        for (std::uint32_t k = 0; k < n; ++k) {
            nodes.push_back({loop[k], first + (k + n - 1) % n, first + (k + 1) % n, false});
        }
        return first;
    }

    std::uint32_t Clone(std::uint32_t n) {
        nodes.push_back(nodes[n]);
        return static_cast<std::uint32_t>(nodes.size() - 1);
    }

    // The turn at n from its neighbours: > 0 convex, < 0 reflex, within the straight band 0.
    int Turn(std::uint32_t n) const {
        const glm::dvec2 a = At(Prev(n));
        const glm::dvec2 b = At(n);
        const glm::dvec2 c = At(Next(n));
        const double o = Orient(a, b, c);
        // |o| against kFlat |b − a| |c − b|, squared on both sides: the ear search asks this often.
        const double bandSquared = kFlat * kFlat * glm::dot(b - a, b - a) * glm::dot(c - b, c - b);
        return o * o <= bandSquared ? 0 : (o > 0.0 ? 1 : -1);
    }

    // Whether the segment from n toward point p starts inside the polygon at n.
    bool LocallyInside(std::uint32_t n, glm::dvec2 p) const {
        const glm::dvec2 a = At(Prev(n));
        const glm::dvec2 b = At(n);
        const glm::dvec2 c = At(Next(n));
        const bool toNext = Orient(b, c, p) >= 0.0;
        const bool fromPrev = Orient(b, p, a) >= 0.0;
        return Orient(a, b, c) >= 0.0 ? toNext && fromPrev : toNext || fromPrev;
    }

    // Joins the hole at node m (its rightmost point) to the outer loop through start: the ray from m
    // to the right meets the nearest edge, and the bridge goes to that edge's right end, or to the
    // corner inside the triangle so spanned that lies closest to the ray. Returns false when no
    // edge is met (a hole outside its polygon).
    bool Bridge(std::uint32_t start, std::uint32_t m) {
        const glm::dvec2 hole = At(m);
        double nearest = std::numeric_limits<double>::infinity();
        std::uint32_t target = kNone;
        std::uint32_t p = start;
        do {
            const glm::dvec2 a = At(p);
            const glm::dvec2 b = At(Next(p));
            // Seen from inside a counter-clockwise loop, the edges to the right run upward.
            if (a.y <= hole.y && b.y >= hole.y && b.y != a.y) {
                const double x = a.x + (hole.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x >= hole.x && x < nearest) {
                    nearest = x;
                    target = a.x > b.x ? p : Next(p);
                    if (x == hole.x) {
                        target = hole.y == a.y ? p : (hole.y == b.y ? Next(p) : target);
                    }
                }
            }
            p = Next(p);
        } while (p != start);
        if (target == kNone) {
            return false;
        }
        if (nearest != hole.x) {
            const glm::dvec2 hit(nearest, hole.y);
            const glm::dvec2 end = At(target);
            double bestTan = std::numeric_limits<double>::infinity();
            const std::uint32_t stop = target;
            p = target;
            do {
                const glm::dvec2 r = At(p);
                if (r.x >= hole.x && r.x <= end.x && r.x != hole.x) {
                    const double s1 = Orient(hole, hit, r);
                    const double s2 = Orient(hit, end, r);
                    const double s3 = Orient(end, hole, r);
                    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
                    if (inside && LocallyInside(p, hole)) {
                        const double tan = std::abs(hole.y - r.y) / (r.x - hole.x);
                        if (tan < bestTan || (tan == bestTan && r.x < At(target).x)) {
                            target = p;
                            bestTan = tan;
                        }
                    }
                }
                p = Next(p);
            } while (p != stop);
        }
        // target → m → the hole → a copy of m → a copy of target → on round the outer loop.
        const std::uint32_t target2 = Clone(target);
        const std::uint32_t m2 = Clone(m);
        const std::uint32_t targetNext = Next(target);
        const std::uint32_t mPrev = Prev(m);
        nodes[target].next = m;
        nodes[m].prev = target;
        nodes[target2].next = targetNext;
        nodes[targetNext].prev = target2;
        nodes[m2].next = target2;
        nodes[target2].prev = m2;
        nodes[mPrev].next = m2;
        nodes[m2].prev = mPrev;
        return true;
    }
};

}  // namespace

void EarClip(std::span<const glm::dvec2> points, std::span<const std::uint32_t> outer,
             std::span<const std::uint32_t> holes, std::span<const std::uint32_t> holeStarts,
             CapPolygons::Scratch& scratch, std::vector<std::uint32_t>& triangles) {
    if (outer.size() < 3) {
        return;
    }
    scratch.nodes.clear();
    Ring ring{points, scratch.nodes};
    const std::uint32_t start = ring.Add(outer);

    // Holes from the rightmost inward, each bridged at its rightmost point.
    std::vector<std::uint32_t>& order = scratch.holeOrder;
    order.clear();
    for (std::size_t h = 0; h + 1 < holeStarts.size(); ++h) {
        const std::span<const std::uint32_t> loop =
            holes.subspan(holeStarts[h], holeStarts[h + 1] - holeStarts[h]);
        if (loop.size() < 3) {
            continue;
        }
        const std::uint32_t first = ring.Add(loop);
        std::uint32_t best = first;
        for (std::uint32_t k = 1; k < loop.size(); ++k) {
            const glm::dvec2 p = ring.At(first + k);
            const glm::dvec2 b = ring.At(best);
            if (p.x > b.x || (p.x == b.x && p.y < b.y)) {
                best = first + k;
            }
        }
        order.push_back(best);
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return ring.At(a).x > ring.At(b).x; });
    std::size_t count = outer.size();
    for (const std::uint32_t m : order) {
        std::uint32_t size = 1;
        for (std::uint32_t p = ring.Next(m); p != m; p = ring.Next(p)) {
            ++size;
        }
        if (ring.Bridge(start, m)) {
            count += size + 2;
        }
    }

    // Only corners that do not turn left can lie in an ear. A corner never turns from convex to
    // reflex as ears are cut, so the set only loses members. They are filed in strips across y,
    // each sorted by x, and an ear looks in the strips its triangle spans, from its least x to its
    // greatest: a long ear from an outer corner to a hole's rim then meets the corners of a few
    // strips, not every corner of the hole beside it. A few corners make one strip.
    std::vector<std::uint32_t>& candidates = scratch.candidates;
    candidates.clear();
    std::uint32_t p = start;
    double loY = std::numeric_limits<double>::max();
    double hiY = -std::numeric_limits<double>::max();
    for (std::size_t k = 0; k < count; ++k, p = ring.Next(p)) {
        if (ring.Turn(p) <= 0) {
            candidates.push_back(p);
            loY = std::min(loY, ring.At(p).y);
            hiY = std::max(hiY, ring.At(p).y);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [&](std::uint32_t a, std::uint32_t b) { return ring.At(a).x < ring.At(b).x; });
    const auto strips = static_cast<std::uint32_t>(
        std::clamp(std::round(std::sqrt(static_cast<double>(candidates.size()) / 8.0)), 1.0, 1024.0));
    const double perStrip = hiY > loY ? strips / (hiY - loY) : 0.0;
    auto stripOf = [&](double y) {
        return static_cast<std::uint32_t>(std::clamp(std::floor((y - loY) * perStrip), 0.0, strips - 1.0));
    };
    // A counting sort by strip, which keeps each strip in order of x.
    std::vector<std::uint32_t>& stripStarts = scratch.stripStarts;
    stripStarts.assign(strips + 1, 0);
    for (const std::uint32_t n : candidates) {
        ++stripStarts[stripOf(ring.At(n).y) + 1];
    }
    for (std::uint32_t s = 1; s <= strips; ++s) {
        stripStarts[s] += stripStarts[s - 1];
    }
    // Each with its place, so that the search reads one array.
    std::vector<CapPolygons::Scratch::StripCorner>& stripItems = scratch.stripItems;
    stripItems.resize(candidates.size());
    for (const std::uint32_t n : candidates) {
        stripItems[stripStarts[stripOf(ring.At(n).y)]++] = {ring.At(n), n};
    }
    for (std::uint32_t s = strips; s > 0; --s) {
        stripStarts[s] = stripStarts[s - 1];
    }
    stripStarts[0] = 0;

    auto blocked = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::dvec2 pa = ring.At(a);
        const glm::dvec2 pb = ring.At(b);
        const glm::dvec2 pc = ring.At(c);
        const double minX = std::min(pa.x, std::min(pb.x, pc.x));
        const double maxX = std::max(pa.x, std::max(pb.x, pc.x));
        const double minY = std::min(pa.y, std::min(pb.y, pc.y));
        const double maxY = std::max(pa.y, std::max(pb.y, pc.y));
        if (candidates.empty() || maxY < loY || minY > hiY) {
            return false;
        }
        for (std::uint32_t s = stripOf(minY), last = stripOf(maxY); s <= last; ++s) {
            const auto stripEnd = stripItems.begin() + stripStarts[s + 1];
            auto it = std::lower_bound(
                stripItems.begin() + stripStarts[s], stripEnd, minX,
                [](const CapPolygons::Scratch::StripCorner& corner, double x) { return corner.at.x < x; });
            for (; it != stripEnd && it->at.x <= maxX; ++it) {
                // The cheap tests first: most candidates lie outside the triangle.
                const std::uint32_t n = it->node;
                const glm::dvec2 q = it->at;
                if (q.y < minY || q.y > maxY || Orient(pa, pb, q) < 0.0 || Orient(pb, pc, q) < 0.0 ||
                    Orient(pc, pa, q) < 0.0) {
                    continue;
                }
                if (scratch.nodes[n].removed || n == a || n == b || n == c || q == pa || q == pb || q == pc ||
                    ring.Turn(n) > 0) {
                    continue;
                }
                return true;
            }
        }
        return false;
    };

    auto clip = [&](std::uint32_t prev, std::uint32_t ear, std::uint32_t next) {
        triangles.push_back(scratch.nodes[prev].point);
        triangles.push_back(scratch.nodes[ear].point);
        triangles.push_back(scratch.nodes[next].point);
        scratch.nodes[prev].next = next;
        scratch.nodes[next].prev = prev;
        scratch.nodes[ear].removed = true;
        --count;
    };

    // Only a corner whose neighbours changed can have become an ear, so the corners to try wait in
    // a queue: every corner turning left to begin with, then the two neighbours of each ear cut.
    // The ear's next neighbour goes to the back once more, so that a convex run is cut every other
    // corner instead of fanning from one of them. Walking the loop for each ear instead costs a
    // round of the whole loop per ear where a long reflex chain (a hole's rim) waits for its turn.
    std::vector<std::uint32_t>& queue = scratch.earQueue;
    queue.clear();
    p = start;
    for (std::size_t k = 0; k < count; ++k, p = ring.Next(p)) {
        if (ring.Turn(p) > 0) {
            queue.push_back(p);
        }
    }
    std::size_t head = 0;
    std::uint32_t live = start;
    std::uint32_t deferred = kNone;
    while (count > 3) {
        while (count > 3 && head < queue.size()) {
            const std::uint32_t ear = queue[head++];
            if (scratch.nodes[ear].removed) {
                continue;
            }
            if (ear == deferred) {
                deferred = kNone;
                queue.push_back(ear);
                continue;
            }
            const std::uint32_t prev = ring.Prev(ear);
            const std::uint32_t next = ring.Next(ear);
            if (ring.Turn(ear) > 0 && !blocked(prev, ear, next)) {
                clip(prev, ear, next);
                queue.push_back(prev);
                queue.push_back(next);
                deferred = next;
                live = next;
            }
        }
        if (count <= 3) {
            break;
        }
        // No corner in the queue is an ear (a corner that something blocked may have been freed, or
        // the rest is straight or crossed): one round of the loop per pass, each pass taking more.
        // Passes: 0 a corner that turns left with nothing inside; 1 one that is straight, too; 2
        // either with something inside; 3 any corner at all. Its ear's neighbours go to the queue.
        std::uint32_t ear = live;
        const std::uint32_t stop = ear;
        for (int pass = 0;;) {
            const std::uint32_t prev = ring.Prev(ear);
            const std::uint32_t next = ring.Next(ear);
            const int turn = ring.Turn(ear);
            const bool isEar = pass == 0   ? turn > 0 && !blocked(prev, ear, next)
                               : pass == 1 ? turn >= 0 && !blocked(prev, ear, next)
                               : pass == 2 ? turn >= 0
                                           : true;
            if (isEar) {
                clip(prev, ear, next);
                queue.push_back(prev);
                queue.push_back(next);
                live = next;
                break;
            }
            ear = next;
            if (ear == stop) {
                ++pass;
            }
        }
    }
    if (count == 3) {
        triangles.push_back(scratch.nodes[ring.Prev(live)].point);
        triangles.push_back(scratch.nodes[live].point);
        triangles.push_back(scratch.nodes[ring.Next(live)].point);
    }
}

}  // namespace Kerfline::detail
