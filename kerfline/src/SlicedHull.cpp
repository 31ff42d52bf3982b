// The pair of hull meshes a cut produces.
#include "kerfline/SlicedHull.h"

#include <utility>

namespace Kerfline {

SlicedHull::SlicedHull(std::optional<HullMesh> upperHull, std::optional<HullMesh> lowerHull)
    : has_upper(upperHull.has_value()), has_lower(lowerHull.has_value()) {
    if (upperHull) {
        upper_hull = std::move(*upperHull);
    }
    if (lowerHull) {
        lower_hull = std::move(*lowerHull);
    }
}

}  // namespace Kerfline
