#pragma once

#include <glm/vec3.hpp>
#include <glm/geometric.hpp>

#include "kerfline/Intersector.h"
#include "kerfline/SideOfPlane.h"

namespace Kerfline {

// A point p lies on the plane when normal · p = dist. The normal is kept as given (not normalised),
// so the side tolerance scales with its length.
class Plane {
public:
    Plane() = default;
    Plane(glm::vec3 pos, glm::vec3 norm) { Compute(pos, norm); }
    Plane(glm::vec3 norm, float dot) : m_normal(norm), m_dist(dot) {}
    // Unit normal of the triangle (a, b, c), or the zero normal when the points are collinear.
    Plane(glm::vec3 a, glm::vec3 b, glm::vec3 c);

    void Compute(glm::vec3 pos, glm::vec3 norm) {
        m_normal = norm;
        m_dist = glm::dot(norm, pos);
    }

    SideOfPlane SideOf(glm::vec3 pt) const {
        const float d = glm::dot(m_normal, pt) - m_dist;
        if (d > Intersector::Epsilon) {
            return SideOfPlane::UP;
        }
        if (d < -Intersector::Epsilon) {
            return SideOfPlane::DOWN;
        }
        return SideOfPlane::ON;  // also a NaN distance
    }

    glm::vec3 normal() const { return m_normal; }
    float dist() const { return m_dist; }

private:
    glm::vec3 m_normal{0.0f};
    float m_dist = 0.0f;
};

}  // namespace Kerfline
