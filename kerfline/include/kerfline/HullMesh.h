#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace Kerfline {

// One half of a cut. Each submesh lists its triangles' vertices with 32-bit indices; attribute
// arrays are either empty or as long as positions. The cap's vertices are the last capVertexCount
// ones and its triangles the last capTriangleCount of the submesh that received it.
//
// Unwelded (the default) every triangle corner is its own vertex, so capVertexCount is
// 3 × capTriangleCount. Welded, a vertex serves every triangle that shares it: each source vertex
// and each crossing point once on the side walls, each cap corner once on the cap (the cap's
// corners have the cap's normal, so they are not the side walls' vertices at the same places).
struct HullMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<std::vector<std::uint32_t>> submeshes;
    std::uint32_t capTriangleCount = 0;
    std::uint32_t capVertexCount = 0;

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
        capVertexCount = 0;
    }

    // Triangles of all submeshes.
    std::size_t TriangleCount() const {
        std::size_t indices = 0;
        for (const std::vector<std::uint32_t>& list : submeshes) {
            indices += list.size();
        }
        return indices / 3;
    }
};

}  // namespace Kerfline
