/*
 * Queues one flat, tinted quad for each shadow the view can see, then draws them together with the
 * disc texture. GroundOf works out once per pass what the light decides, and AddShadow places,
 * sizes and fades each quad from its renderer's world bounds. The sprite batch is shared, so it is
 * emptied before the quads are gathered.
 */
#include "render/ContactShadowPass.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "render/TransparentPass.h"

namespace engine {

void ContactShadowPass::Draw(const RenderSystem& scene, const CameraView& view) {
    if (!view.light || view.light->shadowStrength <= 0) return;
    sprites_.vertices().clear();
    const Ground ground = GroundOf(*view.light);
    for (const Ref<Renderer>& ref : scene.renderers()) {
        Renderer* renderer = ref.Get();
        if (renderer && renderer->castShadows && renderer->isActiveAndEnabled())
            AddShadow(*renderer, ground, view.frustum);
    }
    // Up to here no GL state has changed, so this return needs no Resume.
    if (sprites_.vertices().empty()) return;
    glUseProgram(sprite_.id);
    glUniform4f(sprite_.color, 1, 1, 1, 1);
    glEnable(GL_BLEND);
    // The frame's alpha is kept: a shadow darkens what is there, it adds no coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sprites_.Draw(sprite_, textures_.disc(), view.viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The sprite program, its texture and the culling switch went behind the binder's back; this
    // brings its state in line again.
    materials_.Resume();
}

ContactShadowPass::Ground ContactShadowPass::GroundOf(const Light& light) {
    const Vector3 toward = glm::normalize(light.direction());
    // A light going (0.6, -0.8, 0) gives a slant of 0.75 along x, so a point 2 above the ground
    // falls 1.5 aside. A light near the horizon or from below gets no slant, which would otherwise
    // grow without limit.
    const Vector2 slant = toward.y < -0.2f ? Vector2(toward.x, toward.z) / -toward.y : Vector2(0);
    return {light, slant, std::max(light.shadowFadeHeight, 1e-3f), light.shadowGround + 0.004f};
}

void ContactShadowPass::AddShadow(Renderer& renderer, const Ground& ground, const Frustum& frustum) {
    const Material* material = renderer.sharedMaterial().get();
    if (!material || material->shader == "Unlit") return;
    // A see-through dish still shades the table under it, as lightly as it lets light through.
    const float opacity = IsTransparent(*material) ? std::clamp(material->color().a, 0.0f, 1.0f) : 1.0f;
    if (opacity <= 0) return;
    const MeshPtr mesh = renderer.MeshForDrawing();
    if (!mesh || mesh->vertexCount() == 0) return;
    const Bounds world = mesh->bounds().Transformed(renderer.transform().localToWorldMatrix());
    const float height = world.min().y - ground.light.shadowGround;
    if (height < -0.05f || height > ground.fadeHeight) return;
    // At strength 0.5 and fade height 2, an opaque object 0.5 up gets 0.5 * 0.75 = 0.375. Objects
    // sunk up to 0.05 count as touching.
    const float alpha =
        opacity * ground.light.shadowStrength * (1.0f - std::max(height, 0.0f) / ground.fadeHeight);
    // Spread with height, as a soft light's shadow does; the disc's soft rim shows past the object.
    const Vector2 half = Vector2(world.extents.x, world.extents.z) * (1.3f + 0.25f * std::max(height, 0.0f));
    const Vector2 centre = Vector2(world.center.x, world.center.z) + ground.slant * std::max(height, 0.0f);
    const float y = ground.height;
    const Bounds footprint(Vector3(centre.x, y, centre.y), Vector3(half.x * 2, 0.01f, half.y * 2));
    // The disc is tested, not the object, as an object out of view can still shade ground within
    // it.
    if (frustum.Outside(footprint)) return;
    const Color colour(0.28f, 0.12f, 0.2f, alpha);
    const SpriteVertex corners[4] = {{Vector3(centre.x - half.x, y, centre.y - half.y), {0, 0}, colour},
                                     {Vector3(centre.x + half.x, y, centre.y - half.y), {1, 0}, colour},
                                     {Vector3(centre.x + half.x, y, centre.y + half.y), {1, 1}, colour},
                                     {Vector3(centre.x - half.x, y, centre.y + half.y), {0, 1}, colour}};
    for (int i : {0, 1, 2, 0, 2, 3}) sprites_.vertices().push_back(corners[i]);
}

}  // namespace engine
