#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline {

// Closes a cut: the convex hull of the crossing points, fanned into textured triangles.
class Triangulator {
public:
    // Andrew's monotone chain over the points mapped into the plane, fanned from the hull's first
    // corner. Points that are not finite are left out; corners closer to a neighbour, or to the line
    // through their neighbours, than ToleranceMode::Fixed's tolerance are merged. On success tri holds
    // the cap triangles (counter-clockwise in the plane basis, so facing against normal) with
    // texture coordinates mapping the points' bounding box onto texRegion, and the result is true;
    // fewer than three corners left (no area) give false and an empty tri. tri is cleared, not
    // freed; each call allocates its working arrays (a cut by Slicer::Slice reuses its workspace's).
    //
    //     std::vector<Kerfline::Triangle> cap;
    //     if (Kerfline::Triangulator::MonotoneChain(points, plane.normal(), cap)) { /* cap.size() + 2 corners
    //     */ }
    static bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                              std::vector<Triangle>& tri, TextureRegion texRegion);
    static bool MonotoneChain(std::span<const glm::vec3> vertices, glm::vec3 normal,
                              std::vector<Triangle>& tri);
};

}  // namespace Kerfline
