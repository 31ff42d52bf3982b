/*
 * Supplies what a renderer component contributes to a frame: its materials, its mesh and its world
 * bounds. Enabling a component registers it with the RenderSystem and disabling it takes it out
 * again. A MeshRenderer passes on the mesh of the MeshFilter beside it, while a
 * SkinnedMeshRenderer mixes its weighted blend shapes on the CPU into a private mesh, which it
 * keeps until the weights, the source mesh or that mesh's version change.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

// The first call replaces each non-null entry of sharedMaterials with a copy of its own, so later
// edits do not reach other renderers using the originals. Null slots stay null, and a material
// listed twice becomes two separate copies. Later calls return the same list.
const std::vector<MaterialPtr>& Renderer::materials() {
    if (!ownsMaterials_) {
        for (auto& m : sharedMaterials) {
            if (m) m = std::make_shared<Material>(*m);
        }
        ownsMaterials_ = true;
    }
    return sharedMaterials;
}

void Renderer::OnEnable() {
    RenderSystem::Of(Runtime::Current()).Register(this);
}

void Renderer::OnDisable() {
    // The lookup can give null, and then there is nothing to unregister from.
    if (auto* system = Runtime::Current().GetSystem<RenderSystem>()) system->Unregister(this);
}

// Goes through materials(), so even just reading the first material triggers the copying. The
// pointer is not owning, and it is null for an empty list or an empty first slot.
Material* Renderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list[0].get();
}

MeshPtr MeshRenderer::MeshForDrawing() {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!filter || !filter->sharedMesh) return Bounds(transform().position(), Vector3(0));
    return filter->sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(weights_.size())) return 0;
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const int shapes = sharedMesh ? static_cast<int>(sharedMesh->blendShapes.size()) : 0;
    if (index < 0 || index >= shapes) {
        Log::Error("'{}' has no blend shape {} (its mesh has {})", name(), index, shapes);
        return;
    }
    // Grows only, with new weights at zero; after a change to a mesh with fewer shapes the surplus
    // weights remain, which is why MeshForDrawing takes the smaller of the two counts.
    if (weights_.size() < static_cast<std::size_t>(shapes))
        weights_.resize(static_cast<std::size_t>(shapes), 0.0f);
    weights_[static_cast<std::size_t>(index)] = weight;
}

MeshPtr SkinnedMeshRenderer::MeshForDrawing() {
    if (!sharedMesh) return nullptr;
    const Mesh& source = *sharedMesh;
    const std::size_t shapes = std::min(source.blendShapes.size(), weights_.size());
    bool anyWeight = false;
    for (std::size_t i = 0; i < shapes; ++i) anyWeight = anyWeight || weights_[i] != 0.0f;
    // With nothing to mix, the shared mesh itself is drawn and no private copy is needed.
    if (!anyWeight) return sharedMesh;
    const bool sameSource =
        baked_.mesh && baked_.source.lock() == sharedMesh && baked_.sourceVersion == source.version();
    if (sameSource && baked_.weights == weights_) return baked_.mesh;

    if (!baked_.mesh) baked_.mesh = std::make_shared<Mesh>();
    Mesh& out = *baked_.mesh;
    if (!sameSource) {
        // Everything but the shapes themselves; positions and normals are mixed below.
        out.name = source.name;
        out.uv = source.uv;
        out.tangents = source.tangents;
        out.colors = source.colors;
        out.subMeshes = source.subMeshes;
    }
    // Each bake starts again from the source, since the deltas are added in place and would
    // otherwise pile up on the previous result.
    out.vertices = source.vertices;
    out.normals = source.normals;
    for (std::size_t i = 0; i < shapes; ++i) {
        // Weights are percentages: at 50, a delta of (0, 2, 0) moves its vertex by (0, 1, 0).
        // Several shapes simply add up.
        const float w = weights_[i] / 100.0f;
        if (w == 0.0f) continue;
        const BlendShape& shape = source.blendShapes[i];
        const std::size_t n = std::min(out.vertices.size(), shape.deltaPositions.size());
        for (std::size_t v = 0; v < n; ++v) out.vertices[v] += shape.deltaPositions[v] * w;
        const std::size_t nn = std::min(out.normals.size(), shape.deltaNormals.size());
        for (std::size_t v = 0; v < nn; ++v) out.normals[v] += shape.deltaNormals[v] * w;
    }
    if (!source.normals.empty()) {
        for (auto& n : out.normals) {
            const float len = glm::length(n);
            // Adding deltas changes a normal's length; one that has all but cancelled out is left
            // alone to avoid dividing by zero.
            if (len > 1e-8f) n /= len;
        }
    }
    out.RecalculateBounds();
    // The same Mesh object is reused for every bake, so its pointer alone cannot show that the
    // contents differ.
    out.MarkChanged();
    baked_.source = sharedMesh;
    baked_.sourceVersion = source.version();
    baked_.weights = weights_;
    return baked_.mesh;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Bounds(transform().position(), Vector3(0));
    return sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.field("materials", &MeshRenderer::sharedMaterials).field("castShadows", &MeshRenderer::castShadows);
}

void SkinnedMeshRenderer::Describe(TypeInfo<SkinnedMeshRenderer>& t) {
    t.field("mesh", &SkinnedMeshRenderer::sharedMesh)
        .field("materials", &SkinnedMeshRenderer::sharedMaterials)
        .field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
}

}  // namespace engine
