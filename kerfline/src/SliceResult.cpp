// Human-readable outcome of a slicing run.
#include "kerfline/SliceResult.h"

namespace Kerfline {

// The status picks the sentence and also what `value` means: the offending index itself for
// IndexOutOfRange, but the length of the index list for the two errors after it.
std::string SliceResult::Message() const {
    switch (status) {
        case Status::Cut:
            return "cut";
        case Status::NotCut:
            return "the plane leaves every submesh on one side";
        case Status::IndexOutOfRange:
            return "submesh " + std::to_string(submesh) + " has index " + std::to_string(value) +
                   " at position " + std::to_string(position) + ", beyond the mesh's " +
                   std::to_string(vertexCount) + " vertices";
        // For example, 7 indices make two triangles and leave one index over.
        case Status::IncompleteTriangle:
            return "submesh " + std::to_string(submesh) + " has " + std::to_string(value) +
                   " indices, which is not a whole number of triangles";
        case Status::TooManyIndices:
            return "submesh " + std::to_string(submesh) + " has " + std::to_string(value) +
                   " indices, more than a cut can address (2^31)";
    }
    // Reached only if status matches no case above; without it, control would run off the end of a
    // non-void function, which is undefined behaviour.
    return "unknown slice status";
}

}  // namespace Kerfline
