#pragma once

#include "engine/mesh/Mesh.h"

namespace engine {

// Simple shapes centred on the origin, with normals and uvs, front faces outward. Each is one
// sub-mesh. Used by demos, tests and benchmarks; the game's own models come from content.
MeshPtr CreateCube(const Vector3& size = Vector3(1));
// In the x-y plane, facing -z (toward a camera that looks along +z); uv (0, 0) at its bottom-left.
MeshPtr CreateQuad(float width = 1, float height = 1);
MeshPtr CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);

}  // namespace engine
