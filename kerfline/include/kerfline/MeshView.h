#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

namespace Kerfline {

// A read-only view of caller-owned mesh arrays. An attribute counts as present only when its array
// is exactly as long as the position array. Each submesh is a list of vertex indices, three per
// triangle, in winding order.
struct MeshView {
    std::span<const glm::vec3> positions;
    std::span<const glm::vec2> uvs;
    std::span<const glm::vec3> normals;
    std::span<const glm::vec4> tangents;
    std::span<const std::span<const std::uint32_t>> submeshes;

    bool HasUV() const { return uvs.size() == positions.size(); }
    bool HasNormal() const { return normals.size() == positions.size(); }
    bool HasTangent() const { return tangents.size() == positions.size(); }
};

}  // namespace Kerfline
