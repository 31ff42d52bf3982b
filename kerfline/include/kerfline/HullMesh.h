#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Kerfline {

// One half of a cut, unindexed: every triangle corner is its own vertex, and each submesh lists its
// triangles' vertices with 32-bit indices. Attribute arrays are either empty or as long as
// positions. The cap's vertices are the last 3 × capTriangleCount ones.
struct HullMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<std::vector<std::uint32_t>> submeshes;
    std::uint32_t capTriangleCount = 0;

    // Empties every array but keeps its capacity, so that a stream of cuts stops allocating.
    void Clear() {
        positions.clear();
        uvs.clear();
        normals.clear();
        tangents.clear();
        for (std::vector<std::uint32_t>& indices : submeshes) {
            indices.clear();
        }
        capTriangleCount = 0;
    }

    std::size_t TriangleCount() const { return positions.size() / 3; }
};

}  // namespace Kerfline
