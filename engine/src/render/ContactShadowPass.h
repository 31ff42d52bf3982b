#pragma once

#include "render/CameraView.h"
#include "render/MaterialBinder.h"
#include "render/ShaderProgram.h"
#include "render/SpriteBatch.h"
#include "render/TextureCache.h"

namespace engine {

class Light;
class Renderer;
class RenderSystem;

// Soft discs on the light's shadow ground under the objects that cast shadows, drawn after the
// opaque surfaces (so the ground is there) and before the see-through ones.
class ContactShadowPass {
public:
    ContactShadowPass(const ShaderProgram& sprite, TextureCache& textures, SpriteBatch& sprites,
                      MaterialBinder& materials)
        : sprite_(sprite), textures_(textures), sprites_(sprites), materials_(materials) {}

    // Nothing when the view has no light or its light casts no shadows.
    void Draw(const RenderSystem& scene, const CameraView& view);

private:
    // The light's shadow ground, as every shadow of one pass falls on it.
    struct Ground {
        const Light& light;
        Vector2 slant;  // where a point above the ground falls along the light, per unit of height
        float fadeHeight;
        float height;  // where the discs lie: just above, so the ground never hides them
    };
    static Ground GroundOf(const Light& light);
    // Queues the renderer's shadow when it casts one that the view can see.
    void AddShadow(Renderer& renderer, const Ground& ground, const Frustum& frustum);

    const ShaderProgram& sprite_;
    TextureCache& textures_;
    SpriteBatch& sprites_;
    MaterialBinder& materials_;
};

}  // namespace engine
