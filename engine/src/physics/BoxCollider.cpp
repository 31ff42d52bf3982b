#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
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

void BoxCollider::Describe(TypeInfo<BoxCollider>& t) {
    // Beyond these the physics library's box goes wrong; the world refuses such a box at run time too.
    t.field("center", &BoxCollider::center,
            EachAxisBetween<Vector3>(-1e5f, 1e5f, "a centre within 100000 of the object on each axis"))
        .field("size", &BoxCollider::size,
               EachAxisBetween<Vector3>(0, 1e5f, "a size from 0 to 100000 on each axis"));
}

}  // namespace engine
