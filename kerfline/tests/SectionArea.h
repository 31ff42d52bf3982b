#pragma once

// The exact polygonal section of a test mesh (its first submesh) by a plane, found without the
// slicer: every crossing segment, in doubles, oriented by its own triangle's facing.
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

#include "TestMeshes.h"
#include "kerfline/Plane.h"

namespace KerflineTest {

// The section's area straight from the mesh, in doubles: each crossing segment, oriented by the
// geometry of its triangle, adds its part of the shoelace sum about the unit normal.
struct Section {
    double area = 0.0;
    double perimeter = 0.0;
};

inline Section ExactSection(const OwnedMesh& mesh, const Kerfline::Plane& pl) {
    const glm::dvec3 n = glm::normalize(glm::dvec3(pl.normal()));
    const double dist = pl.dist() / glm::length(glm::dvec3(pl.normal()));
    glm::dvec3 origin(0.0);
    for (const glm::vec3& p : mesh.positions) {
        origin += glm::dvec3(p) / static_cast<double>(mesh.positions.size());
    }
    double twice = 0.0;
    double perimeter = 0.0;
    for (std::size_t j = 0; j + 2 < mesh.submeshes[0].size(); j += 3) {
        const glm::vec3 t[3] = {mesh.positions[mesh.submeshes[0][j]],
                                mesh.positions[mesh.submeshes[0][j + 1]],
                                mesh.positions[mesh.submeshes[0][j + 2]]};
        glm::dvec3 crossing[2];
        int found = 0;
        for (int k = 0; k < 3; ++k) {
            const glm::dvec3 a(t[static_cast<std::size_t>(k)]);
            const glm::dvec3 b(t[static_cast<std::size_t>((k + 1) % 3)]);
            const double da = glm::dot(n, a) - dist;
            const double db = glm::dot(n, b) - dist;
            if ((da < 0) != (db < 0) && found < 2) {
                crossing[found++] = a + (b - a) * (da / (da - db));
            }
        }
        if (found != 2) {
            continue;
        }
        // In doubles: the edges of a mesh near the ends of the float range are beyond it.
        const glm::dvec3 face =
            glm::cross(glm::dvec3(t[1]) - glm::dvec3(t[0]), glm::dvec3(t[2]) - glm::dvec3(t[0]));
        glm::dvec3 p = crossing[0] - origin;
        glm::dvec3 q = crossing[1] - origin;
        if (glm::dot(q - p, glm::cross(n, face)) < 0) {
            std::swap(p, q);
        }
        twice += glm::dot(glm::cross(p, q), n);
        perimeter += glm::length(q - p);
    }
    return {0.5 * twice, perimeter};
}

}  // namespace KerflineTest
