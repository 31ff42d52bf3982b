#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return *sharedMesh;
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
    ownsMaterials_ = false;
}

const std::vector<MaterialPtr>& Renderer::materials() {
    if (!ownsMaterials_) {
        for (auto& m : sharedMaterials) {
            if (m) m = std::make_shared<Material>(*m);
        }
        ownsMaterials_ = true;
    }
    return sharedMaterials;
}

Material* Renderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list[0].get();
}

Bounds MeshRenderer::bounds() const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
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
    if (weights_.size() < static_cast<std::size_t>(shapes)) weights_.resize(static_cast<std::size_t>(shapes), 0.0f);
    weights_[static_cast<std::size_t>(index)] = weight;
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh) return Bounds(transform().position(), Vector3(0));
    return sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
