#pragma once

#include <optional>

#include "kerfline/HullMesh.h"

namespace Kerfline {

namespace detail {
struct HullStorage;
}

// The two halves of a cut: the upper hull on the side the plane normal points to, and the lower
// hull. Either may be absent. Reused between cuts, its meshes keep their capacity.
class SlicedHull {
public:
    SlicedHull() = default;
    SlicedHull(std::optional<HullMesh> upperHull, std::optional<HullMesh> lowerHull);

    const HullMesh* upperHull() const { return has_upper ? &upper_hull : nullptr; }
    const HullMesh* lowerHull() const { return has_lower ? &lower_hull : nullptr; }
    // Mutable access lets a caller swap the arrays into its own mesh instead of copying them.
    HullMesh* upperHull() { return has_upper ? &upper_hull : nullptr; }
    HullMesh* lowerHull() { return has_lower ? &lower_hull : nullptr; }

    void Clear() {
        upper_hull.Clear();
        lower_hull.Clear();
        has_upper = false;
        has_lower = false;
    }

private:
    // The slicer writes both meshes in place, and then says which of them count.
    friend struct detail::HullStorage;

    HullMesh upper_hull;
    HullMesh lower_hull;
    bool has_upper = false;
    bool has_lower = false;
};

}  // namespace Kerfline
