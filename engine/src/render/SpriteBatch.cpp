/*
 * Streams the vertices a pass has collected into one GPU buffer and draws them as triangles in a
 * single call. MakeVertexArray must run once before the first Draw. Draw leaves the vertex list as
 * it is, so emptying it between batches is up to the caller.
 */
#include "render/SpriteBatch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

SpriteBatch::~SpriteBatch() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &buffer_);
}

// The attribute numbers are the lit program's, without its normal (1).
void SpriteBatch::MakeVertexArray() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

void SpriteBatch::Draw(const ShaderProgram& sprite, GLuint texture, const Matrix4x4& viewProjection) {
    if (vertices_.empty()) return;
    glUniformMatrix4fv(sprite.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao_);
    // The GL_ARRAY_BUFFER binding is not part of the vertex array's state, so the uploads below
    // need it bound explicitly.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t bytes = vertices_.size() * sizeof(SpriteVertex);
    // At least doubling keeps reallocations rare: from 1000 bytes, a need for 1200 allocates 2000
    // and a need for 5000 allocates 5000. The buffer's name stays the same, so the attribute setup
    // remains valid.
    if (bytes > bufferBytes_) {
        bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

}  // namespace engine
