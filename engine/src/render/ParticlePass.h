#pragma once

#include "engine/math/Math.h"
#include "render/CameraView.h"
#include "render/ShaderProgram.h"
#include "render/SpriteBatch.h"
#include "render/TextureCache.h"

namespace engine {

class ParticleSystem;
class RenderSystem;

// The live particles of every effect as quads facing the camera, blended over the scene without
// writing depth, one draw call an effect.
class ParticlePass {
public:
    ParticlePass(const ShaderProgram& sprite, TextureCache& textures, SpriteBatch& sprites)
        : sprite_(sprite), textures_(textures), sprites_(sprites) {}

    void Draw(const RenderSystem& scene, const CameraView& view);

private:
    void Begin();
    // The effect's particles as quads turned by their rotation in the plane of `right` and `up`.
    void AddQuads(const ParticleSystem& effect, const Vector3& right, const Vector3& up);

    const ShaderProgram& sprite_;
    TextureCache& textures_;
    SpriteBatch& sprites_;
};

}  // namespace engine
