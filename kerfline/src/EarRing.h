#pragma once

// The corners of a polygon with holes as one doubly linked ring over the polygon's points, as the
// ear clipper and the bridges that join the holes to it see them.
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "CapPolygons.h"
#include "VectorMath.h"

namespace Kerfline::detail {

struct Ring {
    using Node = CapPolygons::Scratch::Node;
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // A turn smaller than this part of the product of its two edges counts as straight: the points
    // come from float positions, so straight lines in space are not straight to the last bit here.
    static constexpr double kFlat = 1e-9;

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
};

}  // namespace Kerfline::detail
