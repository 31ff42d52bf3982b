#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "kerfline/IntersectionResult.h"
#include "kerfline/SlicedSubmesh.h"
#include "kerfline/Triangle.h"
#include "kerfline/Triangulator.h"

namespace Kerfline {

// The working state of one slicing run, kept by a caller that cuts often: after the first few
// cuts its arrays are large enough and cutting allocates nothing.
struct SliceWorkspace {
    IntersectionResult result;
    std::vector<SlicedSubmesh> submeshes;  // the two-stage form's triangle lists
    std::vector<glm::vec3> points;         // crossing points of all submeshes: the first pointCount
    std::vector<Triangle> cap;
    Triangulator::Scratch triangulator;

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
};

}  // namespace Kerfline
