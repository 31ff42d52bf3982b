#pragma once

// The convex cap with working arrays the caller keeps (Triangulator::MonotoneChain makes its own).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "Mapped2D.h"
#include "kerfline/SliceOptions.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// Working arrays of one triangulation. They only grow: a later cut writes in place, whatever the
// last one's size.
struct MonotoneChainScratch {
    // A point's place in the sort: a key that orders as its coordinates do.
    struct SortKey {
        std::uint64_t key;
        std::uint32_t index;  // position in mapped
    };
    std::vector<Mapped2D> mapped;  // finite points in input order
    std::vector<SortKey> keys;
    std::vector<glm::vec2> sorted;     // mapped coordinates in sorted order
    std::vector<std::uint32_t> stack;  // positions in sorted
    std::vector<glm::vec2> stackXY;
    std::vector<std::uint32_t> hull;  // the corners, positions in sorted
    std::vector<std::uint8_t> inLowerChain;
    std::vector<glm::vec2> corners;
    std::vector<std::uint8_t> dirty;
    std::vector<glm::vec3> cornerPositions;
    std::vector<glm::vec2> cornerUvs;
};

// Triangulator::MonotoneChain, its corner tolerance chosen by tolerance.
bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal, std::vector<Triangle>& tri,
                   TextureRegion texRegion, MonotoneChainScratch& scratch,
                   ToleranceMode tolerance = ToleranceMode::Fixed);

}  // namespace Kerfline::detail
