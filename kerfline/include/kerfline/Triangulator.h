#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "kerfline/Mapped2D.h"
#include "kerfline/SliceOptions.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline {

// Closes a cut: the convex hull of the crossing points, fanned into textured triangles.
class Triangulator {
public:
    // A point's place in the sort: a key that orders as its coordinates do.
    struct SortKey {
        std::uint64_t key;
        std::uint32_t index;  // position in mapped
    };
    // Working arrays of one triangulation, kept by callers that cut often so that repeated cuts
    // reuse their capacity. They only grow: a later cut writes in place, whatever the last one's size.
    struct Scratch {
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

    // Andrew's monotone chain over the points mapped into the plane, fanned from the hull's first
    // corner. Points that are not finite are left out; corners closer to a neighbour, or to the line
    // through their neighbours, than the tolerance (ToleranceMode) are merged. On success tri holds
    // the cap triangles (counter-clockwise in the plane basis, so facing against normal) with
    // texture coordinates mapping the points' bounding box onto texRegion, and the result is true;
    // fewer than three corners left (no area) give false and an empty tri. tri is cleared, not
    // freed; the forms without scratch allocate their working arrays per call.
    //
    //     std::vector<Kerfline::Triangle> cap;
    //     if (Kerfline::Triangulator::MonotoneChain(points, plane.normal(), cap)) { /* cap.size() + 2 corners
    //     */ }
    static bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                              std::vector<Triangle>& tri, TextureRegion texRegion, Scratch& scratch,
                              ToleranceMode tolerance = ToleranceMode::Fixed);
    static bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                              std::vector<Triangle>& tri, TextureRegion texRegion);
    static bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                              std::vector<Triangle>& tri);
};

}  // namespace Kerfline
