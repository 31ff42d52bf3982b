/*
 * Builds the packed vertices that the mesh cache and the batcher upload, and manages the vertex
 * arrays that read them. PackVertex and the attribute setup must agree with the struct: a new
 * field has to be filled in the one and described in the other.
 */
#include "render/PackedVertex.h"

#include <cmath>
#include <cstring>

namespace engine {

std::uint8_t ToByte(float v) {
    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

PackedVertex PackVertex(const Mesh& mesh, std::size_t i, const Vector3& position, const Vector3& normal) {
    PackedVertex v;
    std::memcpy(v.position, &position.x, sizeof v.position);
    std::memcpy(v.normal, &normal.x, sizeof v.normal);
    const Vector2 uv = mesh.uv.empty() ? Vector2(0) : mesh.uv[i];
    std::memcpy(v.uv, &uv.x, sizeof v.uv);
    // Any count other than one colour per vertex falls back to white, so the index cannot run past
    // the list.
    const Color c = mesh.colors.size() == mesh.vertices.size() ? mesh.colors[i] : Colors::White;
    v.color[0] = ToByte(c.r);
    v.color[1] = ToByte(c.g);
    v.color[2] = ToByte(c.b);
    v.color[3] = ToByte(c.a);
    return v;
}

void BindPackedVertexArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer) {
    if (vao) {
        glBindVertexArray(vao);
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, which
        // uploads need.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        return;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    // Must follow the binding of the vertex array, which records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE turns bytes 0 to 255 into 0 to 1 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
}

void DeletePackedVertexArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer) {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteBuffers(1, &indexBuffer);
    // Zeroed names make the next bind create new objects. GL ignores zero in the deletes, so a
    // record without buffers may be passed.
    vao = vertexBuffer = indexBuffer = 0;
}

}  // namespace engine
