#pragma once

// Writes a hull indexed: a vertex for each source vertex and each crossing point the hull uses, in
// order of first use, shared by every triangle that uses it; the cap's corners likewise on the cap.
#include <cstdint>
#include <span>

#include "TriangleSplit.h"
#include "kerfline/HullMesh.h"
#include "kerfline/MeshView.h"
#include "kerfline/SliceWorkspace.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// false (and out empty) when the side has no triangle.
bool WriteWeldedHull(const MeshView& mesh, SliceWorkspace& ws, AttributeFlags flags,
                     std::span<const Triangle> cap, std::uint32_t crossIndex, bool isUpper, HullMesh& out);

}  // namespace Kerfline::detail
