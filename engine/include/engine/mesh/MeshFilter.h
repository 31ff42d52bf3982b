#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/mesh/Mesh.h"

namespace engine {

// Holds the mesh an object shows (and that colliders and the slicer read).
class MeshFilter : public Component {
public:
    MeshPtr sharedMesh;

    // This object's own copy of the mesh, made on first use, so editing it leaves the shared one alone.
    Mesh& mesh();

    static void Describe(TypeInfo<MeshFilter>& t);

private:
    bool ownsMesh_ = false;
};

}  // namespace engine
