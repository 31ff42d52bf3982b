/*
 * Copies the shared mesh on first mutable access, so edits stay with this filter.
 */
#include "engine/mesh/MeshFilter.h"

namespace engine {

Mesh& MeshFilter::mesh() {
    if (!ownsMesh_) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        ownsMesh_ = true;
    }
    return *sharedMesh;
}

}  // namespace engine
