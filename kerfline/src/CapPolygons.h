#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline {

// Closes a cut with its exact section: the cut's edges joined into loops, the loops nested into
// polygons with holes (an island inside a hole is a polygon of its own), and each polygon
// triangulated with its holes. Every end of every edge is a corner of the cap.
class CapPolygons {
public:
    // Working arrays, kept by callers that cut often; they only grow.
    struct Scratch {
        std::vector<std::uint32_t> order;  // edges by their start
        std::vector<std::uint8_t> used;
        std::vector<std::uint32_t> loopPoints;  // edge numbers, loop after loop
        std::vector<std::uint32_t> loopStarts;
        std::vector<glm::dvec2> plane;  // each edge's start in the plane's own coordinates
        std::vector<glm::vec2> uvs;     // each edge's start's texture coordinates
        std::vector<double> areas;
        std::vector<std::int32_t> owner;
        std::vector<std::uint32_t> triangles;  // corners as edge numbers, three a triangle
        std::vector<std::uint32_t> polygon;
        std::vector<std::uint32_t> holeStarts;
        struct Node {
            std::uint32_t point;
            std::uint32_t prev;
            std::uint32_t next;
            bool removed;
        };
        std::vector<Node> nodes;
        std::vector<std::uint32_t> candidates;
        std::vector<std::uint32_t> holeOrder;
        std::vector<std::uint32_t> earQueue;
        struct StripCorner {
            glm::dvec2 at;
            std::uint32_t node;
        };
        std::vector<std::uint32_t> stripStarts;  // the corners that may block an ear, in strips
        std::vector<StripCorner> stripItems;
        std::vector<std::uint32_t> chainEdges;  // edge numbers of the chains that did not close
        std::vector<std::uint32_t> chainStarts;
        std::vector<std::uint32_t> chainOrder;
        std::vector<std::uint32_t> chainNext;
        std::vector<std::uint8_t> chainJoined;
        std::vector<std::uint8_t> chainSeen;
        std::vector<std::uint32_t> sliverQueue;  // sliver removal: slivers to try
        std::vector<std::uint64_t> sliverEdges;
        std::vector<std::uint32_t> sliverOrder;
        std::vector<std::uint32_t> sliverOpposite;
    };

    // edges holds the cut's edges as pairs of points (from, to), each loop of them running
    // counter-clockwise about normal around the material and clockwise around a hole, as the lower
    // hull's cap runs. Ends of edges match by equal positions. On success tri holds the cap
    // triangles facing against normal (as Triangulator::MonotoneChain gives them) with texture
    // coordinates mapping the section's bounding box onto texRegion, and the result is true; edges
    // that form no closed loop are joined end to start across gaps of up to 1e-5 of the cut's size
    // (a crack in the mesh), the others left out; no loop with area gives false and an empty tri.
    static bool Triangulate(std::span<const glm::vec3> edges, glm::vec3 normal, std::vector<Triangle>& tri,
                            TextureRegion texRegion, Scratch& scratch);
};

}  // namespace Kerfline
