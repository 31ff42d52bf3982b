#pragma once

#include "engine/core/TypeInfoFwd.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

// A triangle-mesh shape (scaled with the object). A concave mesh collides as its surface and can
// only be static or kinematic; its triangles are one-sided: bodies are pushed out of their fronts
// (the side (b - a) × (c - a) points to), so a closed mesh facing out keeps bodies outside. A convex
// one (or one on a dynamic body) collides as its convex hull.
// Assigning another mesh, or changing the mesh and calling its MarkChanged, rebuilds the shape.
class MeshCollider : public Collider {
public:
    // Taken from the object's MeshFilter when the collider wakes without one.
    MeshPtr sharedMesh;
    bool convex = false;

    void Awake() override;
    Bounds bounds() const override;

    static void Describe(TypeInfo<MeshCollider>& t);
};

}  // namespace engine
