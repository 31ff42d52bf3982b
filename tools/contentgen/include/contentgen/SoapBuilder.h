#pragma once

#include <string>

#include "contentgen/CuttingGrid.h"
#include "contentgen/Mesh.h"
#include "contentgen/Outline.h"

namespace lather::contentgen {

// A convex soap block: a smooth outline in (x, z) swept up through rounded top and bottom edges, with
// flat faces on top and bottom. Sub-mesh 0 is the soap's surface; sub-mesh 1 is its bottom face, drawn
// with the cut-face ("inner") material, so that the cross-section material is already one of the
// block's own and every layer split keeps the same two sub-meshes. The bounds are centred on the
// origin, because the cutter lays its grid from the block's origin.
struct SoapDesign {
    std::string name;
    Outline outline;
    float height = 2.0f;
    float bevel = 0.25f;  // radius of the rounded top and bottom edges
    int bevelSegments = 4;
    int outlineSamples = 96;
    CuttingGrid grid{4, 4, 4};
    float textureWorldSize = 2.0f;  // world units covered by one repeat of the surface texture
    // Vertices are kept this far from every grid plane (world units) where the outline allows; where a
    // tight curve does not, as far as it allows.
    float planeMargin = 0.04f;
};

class SoapBuilder {
public:
    // Builds the block with every vertex strictly between the grid planes. Returns false with `error`
    // set when no layout keeps the margin (the build then fails rather than ship a bad soap).
    static bool Build(const SoapDesign& design, Mesh& mesh, std::string& error);
};

}  // namespace lather::contentgen
