#pragma once

// The side of the plane each vertex lies on, worked out once per vertex rather than once per corner.
#include <cstddef>

#include "SliceState.h"
#include "kerfline/MeshView.h"
#include "kerfline/Plane.h"
#include "kerfline/SliceOptions.h"

namespace Kerfline::detail {

// Fills ws.vertexSides (UP 0, DOWN 1, ON 2) for every vertex of mesh, on `threads` threads in
// `workers` parts. The watertight split (any option but threads) also keeps each vertex's distance
// in ws.vertexDistances, with a band that may follow the mesh's size, and a welded cut renews the
// marks of the vertices each hull uses.
void ClassifyVertices(const MeshView& mesh, const Plane& pl, const SliceOptions& options, std::size_t threads,
                      std::size_t workers, SliceState& ws);

}  // namespace Kerfline::detail
