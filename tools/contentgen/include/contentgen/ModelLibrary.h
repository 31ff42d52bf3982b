#pragma once

#include <string>
#include <vector>

#include "contentgen/ModelAsset.h"

namespace lather::contentgen {

// Every mesh of the game: soaps, knives, gift items, the coin, molds, seed molds and caps, liquids
// with fill blend shapes, peelable layers, the jug and the table. False with `error` set when a soap
// cannot be laid out clear of its cutting grid.
bool BuildModels(std::vector<ModelAsset>& out, std::string& error);

}  // namespace lather::contentgen
