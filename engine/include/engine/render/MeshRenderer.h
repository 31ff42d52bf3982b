#pragma once

#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    MeshPtr MeshForDrawing() override;

    static void Describe(TypeInfo<MeshRenderer>& t);
};

}  // namespace engine
