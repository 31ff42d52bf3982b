#pragma once

// Appends a cap to a welded hull: each cap corner position once, with the cap's normal and texture
// coordinates, its triangles at the end of submesh `target`, facing out of the hull.
#include <cstddef>
#include <span>

#include "SliceState.h"
#include "TriangleSplit.h"
#include "kerfline/HullMesh.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// Finds which corners of the cap share a position, for WriteWeldedCap; once per cut, for both hulls.
void MatchCapCorners(std::span<const Triangle> cap, SliceState& ws);

void WriteWeldedCap(std::span<const Triangle> cap, std::size_t target, bool isUpper, AttributeFlags flags,
                    SliceState& ws, HullMesh& out);

}  // namespace Kerfline::detail
