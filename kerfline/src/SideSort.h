#pragma once

// Every triangle of a mesh sorted to its side of the plane, on one thread or in parts on many.
#include <cstddef>

#include "SliceState.h"
#include "kerfline/MeshView.h"
#include "kerfline/SliceResult.h"

namespace Kerfline::detail {

// Sorts every triangle of the mesh to its side: whole ones by reference, split ones as pieces.
// ws.vertexSides must hold the sides of the mesh's vertices. Splitter is GameSplitter or
// WatertightSplitter; keys says whether its pieces carry edge keys. anyValid: some submesh has
// triangles on both sides; firstHasTriangles: submesh 0 has triangles on either.
template <class Splitter>
SliceResult SortTriangles(const MeshView& mesh, const Splitter& splitter, std::size_t threads,
                          std::size_t workers, bool keys, SliceState& ws, bool& anyValid,
                          bool& firstHasTriangles);

}  // namespace Kerfline::detail
