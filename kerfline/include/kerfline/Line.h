/*
 * Keeps two end points and computes the distance between them afresh on each call.
 */
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Kerfline {

class Line {
public:
    Line(glm::vec3 pta, glm::vec3 ptb) : m_pos_a(pta), m_pos_b(ptb) {}

    glm::vec3 positionA() const { return m_pos_a; }
    glm::vec3 positionB() const { return m_pos_b; }
    float dist() const { return glm::length(m_pos_a - m_pos_b); }
    // Skips the square root: ends (0,0,0) and (3,4,0) give 25, where dist gives 5.
    float distSq() const {
        const glm::vec3 d = m_pos_a - m_pos_b;
        return glm::dot(d, d);
    }

private:
    glm::vec3 m_pos_a;
    glm::vec3 m_pos_b;
};

}  // namespace Kerfline
