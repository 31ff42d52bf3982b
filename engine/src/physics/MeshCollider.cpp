/*
 * A collider that takes its shape from a mesh, its own or the one on its object's MeshFilter.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"

namespace engine {

void MeshCollider::Awake() {
    // A mesh set beforehand wins over the filter's.
    if (sharedMesh) return;
    if (const MeshFilter* filter = GetComponent<MeshFilter>()) sharedMesh = filter->sharedMesh;
}

Bounds MeshCollider::bounds() const {
    // With no mesh, the bounds shrink to the object's position.
    if (!sharedMesh) return Bounds(transform().position(), Vector3(0));
    return sharedMesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshCollider::Describe(TypeInfo<MeshCollider>& t) {
    t.field("sharedMesh", &MeshCollider::sharedMesh).field("convex", &MeshCollider::convex);
}

}  // namespace engine
