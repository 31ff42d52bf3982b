#pragma once

#include <vector>

#include "engine/core/TypeInfoFwd.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws its own mesh with blend shapes mixed in by weight (0 to 100 each).
class SkinnedMeshRenderer : public Renderer {
public:
    MeshPtr sharedMesh;

    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float weight);
    const std::vector<float>& blendShapeWeights() const { return weights_; }
    Bounds bounds() const override;
    // The mesh with the blend shapes mixed in at their current weights: the shared mesh itself
    // while every weight is 0, else this renderer's own copy, refreshed only when a weight or the
    // shared mesh changed.
    MeshPtr MeshForDrawing() override;

    static void Describe(TypeInfo<SkinnedMeshRenderer>& t);

private:
    // Not copied with the renderer: each copy mixes into its own mesh.
    struct Baked {
        Baked() = default;
        Baked(const Baked&) {}
        Baked& operator=(const Baked&) { return *this; }
        MeshPtr mesh;
        std::weak_ptr<Mesh> source;
        std::uint64_t sourceVersion = 0;
        std::vector<float> weights;
    };

    std::vector<float> weights_;
    Baked baked_;
};

}  // namespace engine
