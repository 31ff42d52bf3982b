/*
 * Sends each sub-mesh of the enabled renderers one of three ways: drawn at once, added to a batch,
 * or queued as transparent. Draw empties the queue and the batches, passes the renderers through
 * DrawRenderer and draws the batches last, when all their members are known. The transparent queue
 * is only filled here, not drawn.
 */
#include "render/OpaquePass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "render/GpuMeshDraw.h"

namespace engine {
namespace {

// Sub-mesh i takes material i, the rest the last one; null when the renderer has none.
const Material* MaterialOf(const Renderer& renderer, std::size_t subMesh) {
    const auto& materials = renderer.sharedMaterials;
    // With two materials, sub-meshes 0, 1, 2 and 3 take materials 0, 1, 1 and 1.
    return materials.empty() ? nullptr : materials[std::min(subMesh, materials.size() - 1)].get();
}

}  // namespace

void OpaquePass::Draw(const RenderSystem& scene, const CameraView& view, TransparentPass& seeThrough) {
    seeThrough.Begin();
    batches_.Begin();
    for (const Ref<Renderer>& ref : scene.renderers()) {
        Renderer* renderer = ref.Get();
        if (renderer && renderer->isActiveAndEnabled()) DrawRenderer(*renderer, view, seeThrough);
    }
    batches_.Draw(lit_, materials_);
}

// Small meshes are only checked here: their batch, or the transparent queue, uploads what it needs.
void OpaquePass::DrawRenderer(Renderer& renderer, const CameraView& view, TransparentPass& seeThrough) {
    const MeshPtr mesh = renderer.MeshForDrawing();
    if (!mesh || mesh->subMeshes.empty()) return;
    const std::string& owner = renderer.gameObject().name();
    // A mesh of exactly 300 vertices still counts as small.
    const bool small = mesh->vertexCount() <= kBatchVertexLimit;
    const GpuMesh* gpu = small ? meshes_.Inspect(mesh, owner) : meshes_.Upload(mesh, owner);
    if (!gpu) return;
    const Matrix4x4& model = renderer.transform().localToWorldMatrix();
    const Bounds world = gpu->bounds.Transformed(model);
    if (view.frustum.Outside(world)) {
        ++stats_.culled;
        return;
    }
    bool meshInUse = false;
    for (std::size_t s = 0; s < mesh->subMeshes.size(); ++s) {
        const Material* material = MaterialOf(renderer, s);
        // A sub-mesh without a material goes the opaque way.
        if (material && IsTransparent(*material)) {
            // Queued sub-meshes need the mesh's own buffers; a second one of the same mesh finds
            // them already uploaded.
            if (small) gpu = meshes_.Upload(mesh, owner);
            // The distance is to the centre of the whole mesh's box, so its sub-meshes share one
            // value.
            seeThrough.Add(glm::length(world.center - view.eye), model, *gpu, s, material);
        } else if (small) {
            batches_.Add(material, *mesh, *gpu, model, s);
        } else {
            // Done once per renderer, and only if a sub-mesh is drawn directly.
            if (!meshInUse) UseMesh(lit_, model, *gpu);
            meshInUse = true;
            materials_.Set(material);
            DrawSubMesh(*gpu, s, stats_);
        }
    }
}

}  // namespace engine
