#pragma once

#include "contentgen/Mesh.h"

namespace lather::contentgen::testing {

// A regular tetrahedron about the origin, wound outward, normals and tangents computed: the
// smallest closed mesh, so each fault below is easy to plant and to see.
inline Mesh Tetrahedron(const glm::vec3& offset = glm::vec3(0)) {
    Mesh m;
    const glm::vec3 corners[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    for (int i = 0; i < 4; ++i) m.AddVertex(corners[i] + offset, {0.25f * i, 0.5f * (i % 2)});
    const uint32_t faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (const auto& f : faces) {
        const glm::vec3 outward = (m.positions[f[0]] + m.positions[f[1]] + m.positions[f[2]]) / 3.0f - offset;
        m.AddTriangleFacing(0, f[0], f[1], f[2], outward);
    }
    m.Finish();
    return m;
}

}  // namespace lather::contentgen::testing
