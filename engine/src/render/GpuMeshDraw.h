#pragma once

#include <cstddef>

#include "engine/math/Math.h"
#include "render/MeshCache.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"

namespace engine {

// Points the lit program at a mesh with buffers of its own: its model and normal matrices, its
// vertex array.
void UseMesh(const ShaderProgram& lit, const Matrix4x4& model, const GpuMesh& mesh);
// Draws one sub-mesh of the mesh in use; an empty one costs no draw call.
void DrawSubMesh(const GpuMesh& mesh, std::size_t subMesh, RenderStats& stats);

}  // namespace engine
