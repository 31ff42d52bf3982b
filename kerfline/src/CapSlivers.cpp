// Sliver removal by Lawson's edge flips (Lawson, "Software for C1 surface interpolation", 1977): a
// sliver's edge shared with a neighbour is swapped for the quadrilateral's other diagonal when the
// pair's smaller triangle grows, until no flip helps.
#include "CapSlivers.h"

#include <algorithm>

#include "VectorMath.h"

namespace Kerfline::detail {
namespace {

constexpr std::uint32_t kNone = 0xffffffffu;

}  // namespace

void RemoveSlivers(std::span<const glm::dvec2> points, std::vector<std::uint32_t>& triangles, double part,
                   CapPolygons::Scratch& scratch) {
    const std::size_t count = triangles.size() / 3;
    auto area = [&](std::size_t t) {
        return Orient(points[triangles[3 * t]], points[triangles[3 * t + 1]], points[triangles[3 * t + 2]]);
    };
    double total = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        total += area(t);
    }
    const double limit = part * total;
    std::vector<std::uint32_t>& queue = scratch.sliverQueue;
    queue.clear();
    for (std::size_t t = 0; t < count; ++t) {
        if (area(t) < limit) {
            queue.push_back(static_cast<std::uint32_t>(t));
        }
    }
    if (queue.empty()) {
        return;
    }

    // Each edge (triangle × 3 + corner, from that corner to the next) and the edge run the other way
    // in the triangle beside it, found by sorting the edges by their ends.
    std::vector<std::uint64_t>& keys = scratch.sliverEdges;
    keys.resize(3 * count);
    std::vector<std::uint32_t>& order = scratch.sliverOrder;
    order.resize(3 * count);
    auto edgeKey = [&](std::uint32_t e) {
        const std::uint64_t from = triangles[e];
        const std::uint64_t to = triangles[e % 3 == 2 ? e - 2 : e + 1];
        return std::min(from, to) << 32 | std::max(from, to);
    };
    for (std::uint32_t e = 0; e < 3 * count; ++e) {
        order[e] = e;
        keys[e] = edgeKey(e);
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return keys[a] < keys[b] || (keys[a] == keys[b] && a < b);
    });
    std::vector<std::uint32_t>& opposite = scratch.sliverOpposite;
    opposite.assign(3 * count, kNone);
    for (std::size_t k = 0; k < order.size();) {
        std::size_t end = k + 1;
        while (end < order.size() && keys[order[end]] == keys[order[k]]) {
            ++end;
        }
        // Only an edge between exactly two triangles, run once each way, can be flipped.
        if (end == k + 2 && triangles[order[k]] != triangles[order[k + 1]]) {
            opposite[order[k]] = order[k + 1];
            opposite[order[k + 1]] = order[k];
        }
        k = end;
    }

    auto corner = [&](std::uint32_t t, std::uint32_t k) -> std::uint32_t& {
        return triangles[3 * t + k % 3];
    };
    // Flips edge k of sliver t when that helps; the pair's triangles are t and its neighbour u.
    auto tryFlip = [&](std::uint32_t t) {
        const double before = area(t);
        double best = before;
        std::uint32_t bestEdge = kNone;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t across = opposite[3 * t + k];
            if (across == kNone) {
                continue;
            }
            const std::uint32_t u = across / 3;
            const std::uint32_t m = across % 3;
            const glm::dvec2 a = points[corner(t, k)];
            const glm::dvec2 b = points[corner(t, k + 1)];
            const glm::dvec2 c = points[corner(t, k + 2)];
            const glm::dvec2 d = points[corner(u, m + 2)];
            const double smaller = std::min(Orient(a, d, c), Orient(d, b, c));
            if (smaller > best && smaller > std::min(before, area(u))) {
                best = smaller;
                bestEdge = k;
            }
        }
        if (bestEdge == kNone) {
            return false;
        }
        const std::uint32_t k = bestEdge;
        const std::uint32_t across = opposite[3 * t + k];
        const std::uint32_t u = across / 3;
        const std::uint32_t m = across % 3;
        const std::uint32_t a = corner(t, k), b = corner(t, k + 1), c = corner(t, k + 2),
                            d = corner(u, m + 2);
        const std::uint32_t tBC = opposite[3 * t + (k + 1) % 3];
        const std::uint32_t tCA = opposite[3 * t + (k + 2) % 3];
        const std::uint32_t uAD = opposite[3 * u + (m + 1) % 3];
        const std::uint32_t uDB = opposite[3 * u + (m + 2) % 3];
        // t becomes (a, d, c) and u (d, b, c): the other diagonal, c to d.
        triangles[3 * t] = a;
        triangles[3 * t + 1] = d;
        triangles[3 * t + 2] = c;
        triangles[3 * u] = d;
        triangles[3 * u + 1] = b;
        triangles[3 * u + 2] = c;
        const std::uint32_t links[6][2] = {{3 * t, uAD}, {3 * t + 1, 3 * u + 2}, {3 * t + 2, tCA},
                                           {3 * u, uDB}, {3 * u + 1, tBC},       {3 * u + 2, 3 * t + 1}};
        for (const auto& [edge, other] : links) {
            opposite[edge] = other;
            if (other != kNone) {
                opposite[other] = edge;
            }
        }
        for (const std::uint32_t changed : {t, u}) {
            if (area(changed) < limit) {
                queue.push_back(changed);
            }
        }
        return true;
    };
    // Every flip makes the pair's smaller triangle larger, so this ends; the cap is a bound for
    // rounding that might not let it.
    const std::size_t most = 16 * count + queue.size();
    for (std::size_t k = 0; k < queue.size() && k < most; ++k) {
        if (area(queue[k]) < limit) {
            tryFlip(queue[k]);
        }
    }
}

}  // namespace Kerfline::detail
