#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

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
    std::vector<glm::vec3> points;         // crossing points of all submeshes
    std::vector<Triangle> cap;
    Triangulator::Scratch triangulator;

    // The one-pass form keeps whole triangles as references into the source mesh and only the
    // pieces of split triangles as values. An entry of a side list is the start of a triangle in
    // its submesh's index list, or (with kPiece set) a position in pieces.
    static constexpr std::uint32_t kPiece = 0x80000000u;
    std::vector<std::uint8_t> vertexSides;
    std::vector<Triangle> pieces;
    std::vector<std::uint32_t> upperEntries;
    std::vector<std::uint32_t> lowerEntries;
    std::vector<std::size_t> upperEnds;  // end of each submesh's entries
    std::vector<std::size_t> lowerEnds;
};

}  // namespace Kerfline
