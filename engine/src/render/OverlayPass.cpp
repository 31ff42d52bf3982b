/*
 * Draws the overlay's batches in list order through the shared sprite vertices, under a projection
 * where one unit is one pixel and (0, 0) is the bottom-left corner.
 */
#include "render/OverlayPass.h"

#include "engine/render/OverlayDrawList.h"

namespace engine {

void OverlayPass::Draw(const OverlayDrawList& overlay, int width, int height) {
    // An empty overlay leaves the GL state untouched.
    if (overlay.batches().empty()) return;
    glUseProgram(sprite_.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4f(sprite_.color, 1, 1, 1, 1);
    const Matrix4x4 pixels =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (const OverlayBatch& batch : overlay.batches()) {
        sprites_.vertices().clear();
        for (const OverlayVertex& v : batch.vertices)
            sprites_.vertices().push_back({Vector3(v.position, 0), v.uv, v.color});
        sprites_.Draw(sprite_, textures_.TextureFor(batch.texture), pixels);
    }
    // Only the depth test is restored; blending stays on and culling off.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
