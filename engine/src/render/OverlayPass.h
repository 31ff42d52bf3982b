#pragma once

#include "render/ShaderProgram.h"
#include "render/SpriteBatch.h"
#include "render/TextureCache.h"

namespace engine {

class OverlayDrawList;

// The interface over everything the cameras drew: the overlay's batches in pixels, blended, with no
// depth test, one draw call a batch.
class OverlayPass {
public:
    OverlayPass(const ShaderProgram& sprite, TextureCache& textures, SpriteBatch& sprites)
        : sprite_(sprite), textures_(textures), sprites_(sprites) {}

    void Draw(const OverlayDrawList& overlay, int width, int height);

private:
    const ShaderProgram& sprite_;
    TextureCache& textures_;
    SpriteBatch& sprites_;
};

}  // namespace engine
