/*
 * Keeps a submesh's triangles in one list per side and answers for their attributes from a single
 * triangle, so a list of mixed triangles would be judged by its front one.
 */
#pragma once

#include <vector>

#include "kerfline/Triangle.h"

namespace Kerfline {

// The triangles of one submesh, sorted to the two sides of a cut.
class SlicedSubmesh {
public:
    std::vector<Triangle> upperHull;
    std::vector<Triangle> lowerHull;

    bool isValid() const { return !upperHull.empty() && !lowerHull.empty(); }
    bool hasUV() const { return First() != nullptr && First()->hasUV(); }
    bool hasNormal() const { return First() != nullptr && First()->hasNormal(); }
    bool hasTangent() const { return First() != nullptr && First()->hasTangent(); }

    void Clear() {
        upperHull.clear();
        lowerHull.clear();
    }

private:
    // The upper list goes first; null when both are empty, which the attribute tests turn into
    // false.
    const Triangle* First() const {
        if (!upperHull.empty()) {
            return &upperHull.front();
        }
        return lowerHull.empty() ? nullptr : &lowerHull.front();
    }
};

}  // namespace Kerfline
