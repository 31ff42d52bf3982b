#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "CapPolygons.h"
#include "MonotoneChain.h"
#include "kerfline/SliceResult.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// What a SliceWorkspace holds: the working arrays of one cut at a time. After the first few cuts
// they are large enough and cutting allocates nothing, on any number of threads.
struct SliceState {
    std::vector<glm::vec3> points;  // crossing points of all submeshes: the first pointCount
    std::vector<Triangle> cap;
    MonotoneChainScratch triangulator;
    CapPolygons::Scratch capPolygons;

    // The one-pass form keeps whole triangles as references into the source mesh and only the
    // pieces of split triangles as values. A side keeps runs: consecutive triangles of a submesh's
    // index list from `first` (the position of the first one's first index), or (with kPiece set
    // in `first`) consecutive pieces from that number. These lists only ever grow, so that a cut
    // writes them in place; the ends say how much of them a cut used.
    static constexpr std::uint32_t kPiece = 0x80000000u;
    struct Run {
        std::uint32_t first;
        std::uint32_t count;
    };
    std::vector<std::uint8_t> vertexSides;
    std::vector<Run> upperRuns;
    std::vector<Run> lowerRuns;
    std::vector<std::size_t> upperEnds;  // end of each submesh's runs
    std::vector<std::size_t> lowerEnds;
    std::vector<std::size_t> upperTriangleEnds;  // triangles of the side up to each submesh's end
    std::vector<std::size_t> lowerTriangleEnds;
    std::size_t pointCount = 0;
    // The pieces' corners, three a piece, one array per attribute; only the mesh's own attributes
    // are written. The arrays only ever grow, so that pieces are written in place.
    std::vector<glm::vec3> piecePositions;
    std::vector<glm::vec2> pieceUvs;
    std::vector<glm::vec3> pieceNormals;
    std::vector<glm::vec4> pieceTangents;
    std::uint32_t pieceCount = 0;

    // The watertight split (any option but threads): each vertex's signed distance from the plane,
    // and for each piece corner what it is: a source vertex i as (i << 32 | i), the crossing of the
    // edge between vertices i < j as (i << 32 | j). The crossing points come in pairs, each pair a
    // cap edge as the lower hull's cap runs (counter-clockwise seen from the normal's side).
    std::vector<double> vertexDistances;
    std::vector<std::uint64_t> pieceKeys;

    // The parallel form: each worker sorts a stretch of the triangles into a part of its own, and
    // the parts are joined in order, so that the lists come out as one worker would write them.
    struct Range {
        std::size_t submesh;
        std::size_t first;  // in triangles
        std::size_t last;
    };
    struct SubmeshEnd {
        std::size_t submesh;
        std::size_t upperRuns;
        std::size_t lowerRuns;
        std::size_t upperTriangles;
        std::size_t lowerTriangles;
        bool hasUpper;
        bool hasLower;
    };
    struct Part {
        std::vector<Range> ranges;
        std::vector<SubmeshEnd> ends;
        std::vector<Run> upperRuns;
        std::vector<Run> lowerRuns;
        std::vector<glm::vec3> points;
        std::vector<glm::vec3> piecePositions;
        std::vector<glm::vec2> pieceUvs;
        std::vector<glm::vec3> pieceNormals;
        std::vector<glm::vec4> pieceTangents;
        std::vector<std::uint64_t> pieceKeys;
        std::uint32_t pieceCount = 0;
        std::size_t pointCount = 0;
        SliceResult result;
    };
    std::vector<Part> parts;
    std::vector<std::uint8_t> submeshHasUpper;  // whether any part filed a triangle of the submesh there
    std::vector<std::uint8_t> submeshHasLower;
    // Where each worker's share of a side's triangles begins when the hulls are written: in which
    // run, how far into it, and how many of the side's triangles come before; one more for the end.
    struct Share {
        std::size_t run = 0;
        std::size_t offset = 0;
        std::size_t triangle = 0;
    };
    std::vector<Share> upperShares;
    std::vector<Share> lowerShares;

    // The welded writer, one set per hull (upper, lower): which source vertices the hull uses,
    // their vertices in it, where each stretch of the vertex list starts numbering, and the
    // crossings by edge key with the piece corner that first names each.
    struct WeldSide {
        std::vector<std::uint8_t> used;
        std::vector<std::uint32_t> remap;
        std::vector<std::uint32_t> stretchStarts;
        std::vector<std::uint64_t> crossingKeys;
        std::vector<std::uint32_t> crossingSlots;
        std::vector<std::uint32_t> crossingCorners;
        std::uint32_t sourceCount = 0;
    };
    WeldSide weld[2];
    std::uint8_t usedMark = 0;  // the number the last welded cut marked its vertices with
    std::vector<std::uint32_t> capCornerRemap;
    struct CapCorner {
        glm::vec3 position;
        std::uint32_t corner;
    };
    std::vector<CapCorner> capCorners;
};

}  // namespace Kerfline::detail
