#pragma once

// Writes both hulls unindexed (three vertices a triangle) from the sorted runs: whole triangles read
// through the source's index lists, pieces from the workspace, the work shared between threads.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "HullArrays.h"
#include "HullStorage.h"
#include "ParallelFor.h"
#include "SliceState.h"
#include "TriangleSort.h"
#include "kerfline/MeshView.h"
#include "kerfline/SlicedHull.h"

namespace Kerfline::detail {

// Sizes one hull's arrays for its side walls and cap and works out each worker's share of the
// walls; false (and out empty) when its side has no triangle.
bool PrepareHull(const MeshView& mesh, const SliceState& ws, Flags flags, std::size_t capTriangles,
                 std::uint32_t crossIndex, bool isUpper, std::size_t workers, std::vector<ShareStart>& starts,
                 HullMesh& out);

// Worker w's share of one hull's side walls, in submesh order.
void FillHull(const MeshView& mesh, const SliceState& ws, Flags flags, bool isUpper,
              const std::vector<ShareStart>& starts, std::size_t w, HullMesh& out);

// Both hulls from the sorted runs, the workers sharing out each hull's side walls while one of them
// closes the cut (triangulateCap, which fills ws.cap and says whether there is a cap), then the caps.
// The side walls come first in each hull, so they are written into arrays sized for the most
// triangles the cap can have (capBound), cut back to its true size afterwards.
template <class TriangulateCap>
void WriteHulls(const MeshView& mesh, SliceState& ws, Flags flags, std::size_t capBound,
                const TriangulateCap& triangulateCap, std::uint32_t crossIndex, std::size_t threads,
                std::size_t workers, SlicedHull& out) {
    HullMesh& upper = HullStorage::Upper(out);
    HullMesh& lower = HullStorage::Lower(out);
    const bool hasUpper =
        PrepareHull(mesh, ws, flags, capBound, crossIndex, true, workers, ws.upperShares, upper);
    const bool hasLower =
        PrepareHull(mesh, ws, flags, capBound, crossIndex, false, workers, ws.lowerShares, lower);
    bool capped = false;
    // Part 0 is the cap, taken first: it is the one piece of work that cannot be shared.
    ParallelChunks(threads, workers + 1, [&](std::size_t c) {
        if (c == 0) {
            capped = triangulateCap();
            return;
        }
        if (hasUpper) {
            FillHull(mesh, ws, flags, true, ws.upperShares, c - 1, upper);
        }
        if (hasLower) {
            FillHull(mesh, ws, flags, false, ws.lowerShares, c - 1, lower);
        }
    });
    const std::span<const Triangle> crossSection =
        capped ? std::span<const Triangle>(ws.cap) : std::span<const Triangle>();
    const std::size_t submeshCount = mesh.submeshes.size();
    const std::size_t capTarget = crossIndex >= submeshCount ? submeshCount : crossIndex;
    for (const bool isUpper : {true, false}) {
        if (!(isUpper ? hasUpper : hasLower)) {
            continue;
        }
        HullMesh& hull = isUpper ? upper : lower;
        const std::size_t walls = (isUpper ? ws.upperShares : ws.lowerShares).back().triangle;
        TrimArrays(3 * (walls + crossSection.size()), flags, hull);
        if (crossSection.empty()) {
            hull.submeshes.resize(submeshCount);
        } else {
            WriteCap(crossSection, capTarget, isUpper, flags, static_cast<std::uint32_t>(3 * walls), hull);
        }
    }
    HullStorage::SetPresent(out, hasUpper, hasLower);
}

}  // namespace Kerfline::detail
