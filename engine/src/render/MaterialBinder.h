#pragma once

#include "render/ShaderProgram.h"
#include "render/TextureCache.h"

namespace engine {

class Material;

// Sets the lit program up for a material: its colour, lighting, texture and face culling, skipping
// what the previous draw left as it is.
class MaterialBinder {
public:
    MaterialBinder(const ShaderProgram& lit, TextureCache& textures) : lit_(lit), textures_(textures) {}

    // At the start of a camera: the lit program in use, culling on, nothing else known to be set.
    // `softLook`: the camera asks for the soft look, under which non-metals wrap the light.
    void Begin(bool softLook);
    // A null material shows in the error colour, so a missing one is seen at once.
    void Set(const Material* material);
    // Back to the lit program after a pass that drew with another and turned culling off.
    void Resume();

private:
    void SetCulling(bool cull);

    const ShaderProgram& lit_;
    TextureCache& textures_;
    const Material* bound_ = nullptr;
    bool softLook_ = false;
    int cullState_ = -1;  // -1 unknown, 0 off, 1 on
};

}  // namespace engine
