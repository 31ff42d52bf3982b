#pragma once

#include <cstdint>

namespace Kerfline {

// Which side of a plane a point lies on; ON is the band within Intersector::Epsilon of it.
enum class SideOfPlane : std::int32_t {
    UP = 0,
    DOWN = 1,
    ON = 2,
};

}  // namespace Kerfline
