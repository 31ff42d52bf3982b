#pragma once

#include <vector>

#include "contentgen/ModelAsset.h"

namespace lather::contentgen {

// The shop's knives. Each lies with its cutting edge along x at y = 0, the origin at the middle of the
// edge, the blade in the x-y plane and the handle toward -x. Sub-meshes: "blade" (steel, also the
// bolster and rivets) and "handle".
void BuildKnives(std::vector<ModelAsset>& out);

// The gift items hidden in the soaps (and dropped into the filling molds), each about 1 unit across,
// standing on y = 0 with its middle on the y axis. Also the flying coin of the bonus level.
void BuildItems(std::vector<ModelAsset>& out);

// Everything of soap making: a mold per moldable soap with its liquid (blend shapes "FillStage1" and
// "FillStage2" raise it to half and to full), the seed mold with its two cavity liquids (blend shape
// "Fill"), its hinged cap, and the jug with its liquid (blend shape "Empty").
void BuildMaking(std::vector<ModelAsset>& out);

// The peeling scene's soaps: four outlines, each a body whose top and bottom faces are its inside and
// three or four peelable layers (blend shape "Peel" rolls each up, "PeelStage<k>" peels it k tenths of
// its length), and the peeler tool.
void BuildPeeling(std::vector<ModelAsset>& out);

// Scenery: the wooden table the activities happen on (its top face at y = 0).
void BuildScenery(std::vector<ModelAsset>& out);

}  // namespace lather::contentgen
