/*
 * Gives a filter its own mesh, copied from the shared one or empty, on the first mesh() call;
 * later calls return it.
 */
#include "engine/mesh/MeshFilter.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return *sharedMesh;
}

void MeshFilter::Describe(TypeInfo<MeshFilter>& t) {
    t.field("sharedMesh", &MeshFilter::sharedMesh);
}

}  // namespace engine
