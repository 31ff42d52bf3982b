#pragma once

// Joins each hole of a polygon to its outer loop by a bridge, so that the ear clipper sees one ring.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "EarRing.h"

namespace Kerfline::detail {

// Adds the holes (hole h being holes[holeStarts[h] .. holeStarts[h + 1]), clockwise) to ring and
// bridges each, from the rightmost inward, to the ring through start; order is working space.
// Returns how many corners the bridged holes added to the ring walked from start: each hole's
// own, and two for the copies at the ends of its bridge. A hole under three points, or one that
// no edge lies to the right of (outside its polygon), stays out.
std::size_t BridgeHoles(Ring& ring, std::uint32_t start, std::span<const std::uint32_t> holes,
                        std::span<const std::uint32_t> holeStarts, std::vector<std::uint32_t>& order);

}  // namespace Kerfline::detail
