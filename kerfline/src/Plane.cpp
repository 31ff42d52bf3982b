// Plane through three points, from the cross product of two edges.
#include "kerfline/Plane.h"

#include <glm/geometric.hpp>

#include "VectorMath.h"

namespace Kerfline {

Plane::Plane(glm::vec3 a, glm::vec3 b, glm::vec3 c)
    : m_normal(detail::NormalizedOrZero(glm::cross(b - a, c - a))), m_dist(glm::dot(m_normal, a)) {}

}  // namespace Kerfline
