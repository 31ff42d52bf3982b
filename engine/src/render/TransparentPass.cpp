#include "render/TransparentPass.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "render/GpuMeshDraw.h"

namespace engine {

bool IsTransparent(const Material& m) {
    return m.transparent || m.renderQueue >= 3000;
}

void TransparentPass::Add(float distance, const Matrix4x4& model, const GpuMesh& mesh, std::size_t subMesh,
                          const Material* material) {
    queue_.push_back({distance, &model, &mesh, subMesh, material});
}

void TransparentPass::Draw() {
    if (!queue_.empty()) DrawQueue();
    // The opaque pass may have left a mesh's vertex array bound too.
    glBindVertexArray(0);
}

void TransparentPass::DrawQueue() {
    // Stable: at equal distances, in the order the scene lists them.
    std::stable_sort(queue_.begin(), queue_.end(),
                     [](const Queued& a, const Queued& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const Queued* last = nullptr;
    for (const Queued& d : queue_) {
        // Two renderers on one object share its matrix but not their meshes.
        if (!last || d.model != last->model || d.mesh != last->mesh) UseMesh(lit_, *d.model, *d.mesh);
        last = &d;
        materials_.Set(d.material);
        DrawSubMesh(*d.mesh, d.subMesh, stats_);
    }
    glDepthMask(GL_TRUE);
}

}  // namespace engine
