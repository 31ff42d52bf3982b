#pragma once

// Barycentric weights by projected areas (Ericson, Real-Time Collision Detection 3.4). The frame
// holds what depends on the triangle alone, so that a split weighs both of its crossing points
// against one setup; Triangle::Barycentric is the same frame used once.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "VectorMath.h"
#include "kerfline/Intersector.h"

namespace Kerfline::detail {

class BarycentricFrame {
public:
    BarycentricFrame(glm::vec3 a, glm::vec3 b, glm::vec3 c) : m_a(a), m_b(b), m_c(c) {
        const glm::vec3 m = glm::cross(b - a, c - a);
        const float x = std::abs(m.x);
        const float y = std::abs(m.y);
        const float z = std::abs(m.z);
        // Drop the axis of the largest component; ties go to x before y before z.
        if (x >= y && x >= z) {
            m_axis = 0;
            m_ood = 1.0f / m.x;
        } else if (y >= x && y >= z) {
            m_axis = 1;
            m_ood = 1.0f / -m.y;
        } else {
            m_axis = 2;
            m_ood = 1.0f / m.z;
        }
    }

    // Weights (u, v, w) of corners a, b, c; p need not lie inside.
    glm::vec3 Weights(glm::vec3 p) const {
        const glm::vec3 a = m_a;
        const glm::vec3 b = m_b;
        const glm::vec3 c = m_c;
        float nu;
        float nv;
        if (m_axis == 0) {
            nu = Intersector::TriArea2D(p.y, p.z, b.y, b.z, c.y, c.z);
            nv = Intersector::TriArea2D(p.y, p.z, c.y, c.z, a.y, a.z);
        } else if (m_axis == 1) {
            nu = Intersector::TriArea2D(p.x, p.z, b.x, b.z, c.x, c.z);
            nv = Intersector::TriArea2D(p.x, p.z, c.x, c.z, a.x, a.z);
        } else {
            nu = Intersector::TriArea2D(p.x, p.y, b.x, b.y, c.x, c.y);
            nv = Intersector::TriArea2D(p.x, p.y, c.x, c.y, a.x, a.y);
        }
        const float u = nu * m_ood;
        const float v = nv * m_ood;
        if (IsFinite(u) && IsFinite(v)) {
            return {u, v, 1.0f - u - v};
        }
        return AlongLongestEdge(p);
    }

private:
    // No area, so no plane: weigh p along the longest edge (a sliver's corners lie on it).
    glm::vec3 AlongLongestEdge(glm::vec3 p) const {
        const glm::vec3 a = m_a;
        const glm::vec3 b = m_b;
        const glm::vec3 c = m_c;
        const float ab = glm::dot(b - a, b - a);
        const float bc = glm::dot(c - b, c - b);
        const float ca = glm::dot(a - c, a - c);
        auto along = [&p](glm::vec3 from, glm::vec3 to, float lengthSq) {
            const float t = glm::dot(p - from, to - from) / lengthSq;
            return lengthSq > 0.0f && std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
        };
        if (ab >= bc && ab >= ca) {
            const float t = along(a, b, ab);
            return {1.0f - t, t, 0.0f};
        }
        if (bc >= ca) {
            const float t = along(b, c, bc);
            return {0.0f, 1.0f - t, t};
        }
        const float t = along(c, a, ca);
        return {t, 0.0f, 1.0f - t};
    }

    glm::vec3 m_a;
    glm::vec3 m_b;
    glm::vec3 m_c;
    int m_axis = 0;
    float m_ood = 0.0f;
};

}  // namespace Kerfline::detail
