#pragma once

#include <cstddef>

#include "render/CameraView.h"
#include "render/MaterialBinder.h"
#include "render/MeshBatcher.h"
#include "render/MeshCache.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"
#include "render/TransparentPass.h"

namespace engine {

class Material;
class Renderer;
class RenderSystem;

// Walks the scene's renderers for one camera: what lies outside the view is skipped, large opaque
// meshes are drawn from buffers of their own, small ones in batches per material after them, and
// see-through sub-meshes are queued for the transparent pass.
class OpaquePass {
public:
    OpaquePass(const ShaderProgram& lit, MeshCache& meshes, MaterialBinder& materials, MeshBatcher& batches,
               RenderStats& stats)
        : lit_(lit), meshes_(meshes), materials_(materials), batches_(batches), stats_(stats) {}

    void Draw(const RenderSystem& scene, const CameraView& view, TransparentPass& seeThrough);

private:
    void DrawRenderer(Renderer& renderer, const CameraView& view, TransparentPass& seeThrough);

    const ShaderProgram& lit_;
    MeshCache& meshes_;
    MaterialBinder& materials_;
    MeshBatcher& batches_;
    RenderStats& stats_;
};

}  // namespace engine
