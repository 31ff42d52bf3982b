#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "render/MaterialBinder.h"
#include "render/MeshCache.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"

namespace engine {

class Material;

// See-through: blended over what is drawn, after the opaque surfaces.
bool IsTransparent(const Material& material);

// See-through surfaces, drawn last, farthest first, over what is already there, without writing
// depth. The opaque pass queues them as it walks the scene.
class TransparentPass {
public:
    TransparentPass(const ShaderProgram& lit, MaterialBinder& materials, RenderStats& stats)
        : lit_(lit), materials_(materials), stats_(stats) {}

    void Begin() { queue_.clear(); }
    // `distance`: from the eye to the centre of the object's bounds. `model` and `mesh` are read
    // when the pass is drawn, within the frame.
    void Add(float distance, const Matrix4x4& model, const GpuMesh& mesh, std::size_t subMesh,
             const Material* material);
    // Leaves no vertex array bound.
    void Draw();

private:
    void DrawQueue();

    struct Queued {
        float distance;
        const Matrix4x4* model;
        const GpuMesh* mesh;
        std::size_t subMesh;
        const Material* material;
    };

    const ShaderProgram& lit_;
    MaterialBinder& materials_;
    RenderStats& stats_;
    std::vector<Queued> queue_;
};

}  // namespace engine
