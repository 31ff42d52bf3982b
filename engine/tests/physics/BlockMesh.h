#pragma once

#include <memory>

#include "engine/mesh/Mesh.h"

namespace physics_test {

// A closed box as a triangle mesh with its faces outward, each face split into `divisions` ×
// `divisions` quads, as a cut soap block's faces are split where the cuts crossed them.
inline engine::MeshPtr BoxMesh(const engine::Vector3& center, const engine::Vector3& half,
                               int divisions = 1) {
    using engine::Vector3;
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<std::uint32_t> indices;
    // Each face: its outward axis and two in-plane axes with u × v along the outward axis.
    struct Face {
        int normal;
        float sign;
        int u, v;
    };
    const Face faces[] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                          {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (int j = 0; j <= divisions; ++j) {
            for (int i = 0; i <= divisions; ++i) {
                Vector3 p(0);
                p[f.normal] = f.sign * half[f.normal];
                p[f.u] = half[f.u] * (2.0f * float(i) / float(divisions) - 1.0f);
                p[f.v] = half[f.v] * (2.0f * float(j) / float(divisions) - 1.0f);
                mesh->vertices.push_back(center + p);
            }
        }
        const auto row = static_cast<std::uint32_t>(divisions + 1);
        for (std::uint32_t j = 0; j < std::uint32_t(divisions); ++j) {
            for (std::uint32_t i = 0; i < std::uint32_t(divisions); ++i) {
                const std::uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
    }
    mesh->subMeshes.push_back(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace physics_test
