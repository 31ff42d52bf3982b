#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"

namespace engine {

// Draws its object's mesh, sub-mesh i with material i (the last material for the rest).
class Renderer : public Component {
public:
    std::vector<MaterialPtr> sharedMaterials;
    bool castShadows = true;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    // This renderer's own copies of its materials, made on first use; changing them changes this
    // renderer only.
    const std::vector<MaterialPtr>& materials();
    Material* material();
    // The mesh bounds in world space.
    virtual Bounds bounds() const = 0;
    // The mesh shown this frame (null: nothing to draw).
    virtual MeshPtr MeshForDrawing() = 0;

    // Joins and leaves the render system's list of what is drawn.
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ownsMaterials_ = false;
};

}  // namespace engine
