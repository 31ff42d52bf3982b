#pragma once

// Triangulates a polygon with holes by ear clipping.
#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "CapPolygons.h"

namespace Kerfline::detail {

// outer: point numbers of a loop running counter-clockwise; holes: loops running clockwise inside
// it, hole h being holes[holeStarts[h] .. holeStarts[h + 1]). Appends the triangles, counter-
// clockwise, as point numbers three a triangle. Every point of every loop is a corner of some
// triangle unless the loops cross each other.
void EarClip(std::span<const glm::dvec2> points, std::span<const std::uint32_t> outer,
             std::span<const std::uint32_t> holes, std::span<const std::uint32_t> holeStarts,
             CapPolygons::Scratch& scratch, std::vector<std::uint32_t>& triangles);

}  // namespace Kerfline::detail
