#pragma once

// Removes slivers from a triangulated cap by flipping the edges they share with their neighbours.
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "CapPolygons.h"

namespace Kerfline::detail {

// triangles: point numbers, three a triangle, each counter-clockwise in points. A triangle with less
// than `part` of the cap's whole area is a sliver; each is flipped with a neighbour across one of
// its edges while that gives both triangles of the pair more area than the smaller had. The cap's
// outline and corners stay as they are, so the hulls it closes stay closed. Slivers that no flip
// improves (an edge of the outline shorter than the sliver's thinness) are kept.
void RemoveSlivers(std::span<const glm::dvec2> points, std::vector<std::uint32_t>& triangles, double part,
                   CapPolygons::Scratch& scratch);

}  // namespace Kerfline::detail
