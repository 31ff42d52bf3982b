#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/mesh/MeshFilter.h"

namespace engine {

void BoxCollider::Awake() {
    if (size != Vector3(0)) return;
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) {
        size = Vector3(1);
        return;
    }
    // From the vertices themselves: a freshly cut mesh may not have had its bounds worked out yet.
    const auto& vertices = filter->sharedMesh->vertices;
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

Bounds BoxCollider::bounds() const {
    return Bounds(center, size).Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
