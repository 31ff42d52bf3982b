#pragma once

#include <vector>

#include "contentgen/GltfWriter.h"
#include "contentgen/Image.h"
#include "contentgen/Mesh.h"

namespace lather::contentgen {

// Renders a mesh into a square icon on a transparent background: turned by `yawDegrees` about y, then
// `pitchDegrees` about x and `rollDegrees` about z, seen along +z (the game's default camera direction),
// orthographic, fitted to the picture, lit from the upper left, each sub-mesh in its material's colour, with
// the icons' dark outline.
struct MeshIconOptions {
    int size = 256;
    float yawDegrees = 30.0f;
    float pitchDegrees = 20.0f;
    float rollDegrees = 0.0f;  // about the view direction, last: lays long knives across the icon
    float fill = 0.82f;        // share of the picture the mesh spans
};

Image RenderMeshIcon(const Mesh& mesh, const std::vector<MaterialSlot>& materials,
                     const MeshIconOptions& options = {});

}  // namespace lather::contentgen
