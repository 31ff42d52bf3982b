#pragma once

// The slicer's way into a SlicedHull: its meshes, written whether or not they count as present yet.
#include "kerfline/HullMesh.h"
#include "kerfline/SlicedHull.h"

namespace Kerfline::detail {

struct HullStorage {
    static HullMesh& Upper(SlicedHull& hull) { return hull.upper_hull; }
    static HullMesh& Lower(SlicedHull& hull) { return hull.lower_hull; }
    static void SetPresent(SlicedHull& hull, bool upper, bool lower) {
        hull.has_upper = upper;
        hull.has_lower = lower;
    }
};

}  // namespace Kerfline::detail
