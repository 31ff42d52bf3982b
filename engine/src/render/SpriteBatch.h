#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"

namespace engine {

// A corner of a textured quad, in world space or in pixels.
struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// Triangles of sprite vertices streamed to the GPU and drawn with the sprite program: particles,
// contact shadows and the overlay. Needs a current GL context for its whole life.
class SpriteBatch {
public:
    explicit SpriteBatch(RenderStats& stats) : stats_(stats) {}
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    void MakeVertexArray();
    // Filled by a pass, three vertices a triangle, then drawn.
    std::vector<SpriteVertex>& vertices() { return vertices_; }
    // Draws the vertices with `texture`; the sprite program must be in use.
    void Draw(const ShaderProgram& sprite, GLuint texture, const Matrix4x4& viewProjection);

private:
    RenderStats& stats_;
    GLuint vao_ = 0, buffer_ = 0;
    std::size_t bufferBytes_ = 0;
    std::vector<SpriteVertex> vertices_;
};

}  // namespace engine
