#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void BoxCollider::Awake() {
    if (size != Vector3(0)) return;
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter && filter->sharedMesh && filter->sharedMesh->vertexCount() > 0) {
        const Bounds& meshBounds = filter->sharedMesh->bounds();
        center = meshBounds.center;
        size = meshBounds.size();
    } else {
        size = Vector3(1);
    }
}

Bounds BoxCollider::bounds() const {
    return Bounds(center, size).Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
