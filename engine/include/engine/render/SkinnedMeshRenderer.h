#pragma once

#include "engine/mesh/Mesh.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// Draws its own mesh with blend shapes mixed in by weight (0 to 100 each).
class SkinnedMeshRenderer : public Renderer {
public:
    MeshPtr sharedMesh;

    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }
    Bounds bounds() const override;

    static void Describe(TypeInfo<SkinnedMeshRenderer>& t) {
        t.field("mesh", &SkinnedMeshRenderer::sharedMesh)
            .field("materials", &SkinnedMeshRenderer::sharedMaterials)
            .field("blendShapeWeights", &SkinnedMeshRenderer::weights_);
    }

private:
    std::vector<float> weights_;
};

}  // namespace engine
