/*
 * Draws the enabled effects that have particles, in the scene's order, as camera-facing quads.
 * Each effect's quads are built on the CPU in the shared sprite vertices and drawn before the next
 * effect replaces them. The GL state is set up when the first such effect turns up, so a scene
 * without particles leaves it alone. Nothing is sorted by distance here.
 */
#include "render/ParticlePass.h"

#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticlePass::Draw(const RenderSystem& scene, const CameraView& view) {
    bool started = false;
    const Vector3 right = view.camera.transform().right();
    const Vector3 up = view.camera.transform().up();
    for (const Ref<ParticleSystem>& ref : scene.particleSystems()) {
        const ParticleSystem* effect = ref.Get();
        if (!effect || !effect->isActiveAndEnabled() || effect->particles().empty()) continue;
        if (!started) Begin();
        started = true;
        const Material* material = effect->material.get();
        const Color tint = material ? material->color() : Colors::White;
        glUniform4fv(sprite_.color, 1, glm::value_ptr(tint));
        const TexturePtr picture = material ? material->mainTexture() : nullptr;
        // Without a picture the particles show the cache's disc texture.
        const GLuint texture = picture ? textures_.TextureFor(picture) : textures_.disc();
        AddQuads(*effect, right, up);
        sprites_.Draw(sprite_, texture, view.viewProjection);
    }
    // Left off, the mask would also stop later depth clears from working.
    if (started) glDepthMask(GL_TRUE);
}

void ParticlePass::Begin() {
    glUseProgram(sprite_.id);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

void ParticlePass::AddQuads(const ParticleSystem& effect, const Vector3& right, const Vector3& up) {
    std::vector<SpriteVertex>& vertices = sprites_.vertices();
    vertices.clear();
    for (const Particle& p : effect.particles()) {
        const Vector3 centre = effect.WorldPosition(p);
        const float half = effect.CurrentSize(p) * 0.5f;
        const Color color = effect.CurrentColor(p);
        const float angle = p.rotation * kDeg2Rad;
        const float c = std::cos(angle), s = std::sin(angle);
        // The camera's axes turned by the angle and scaled to half the size. At 90 degrees `r` is
        // up * half and `u` is -right * half, a counter-clockwise turn on screen.
        const Vector3 r = (right * c + up * s) * half;
        const Vector3 u = (up * c - right * s) * half;
        const SpriteVertex bl{centre - r - u, {0, 0}, color};
        const SpriteVertex br{centre + r - u, {1, 0}, color};
        const SpriteVertex tr{centre + r + u, {1, 1}, color};
        const SpriteVertex tl{centre - r + u, {0, 1}, color};
        // Two triangles sharing the diagonal from bottom left to top right, six vertices a
        // particle.
        vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
    }
}

}  // namespace engine
