#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/mesh/Mesh.h"

namespace engine {

// One vertex as the GPU reads it: position, normal, uv (floats) and colour (bytes).
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36, "the vertex layout of BindPackedVertexArray assumes 36 bytes");

// A colour channel as a byte, clamped to 0..1 first.
std::uint8_t ToByte(float v);

// The mesh's vertex `i` with the position and normal given (already moved to where they are drawn);
// a mesh without uvs gets (0, 0), one without a colour per vertex white.
PackedVertex PackVertex(const Mesh& mesh, std::size_t i, const Vector3& position, const Vector3& normal);

// Binds a vertex array of packed vertices with its two buffers, making all three on first use.
void BindPackedVertexArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer);
void DeletePackedVertexArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer);

}  // namespace engine
