#pragma once

#include <cstddef>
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
    std::vector<SlicedSubmesh> submeshes;
    std::vector<glm::vec3> points;  // crossing points of all submeshes
    std::vector<Triangle> cap;
    Triangulator::Scratch triangulator;
};

}  // namespace Kerfline
