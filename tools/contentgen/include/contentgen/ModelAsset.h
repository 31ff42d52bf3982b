#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "contentgen/CuttingGrid.h"
#include "contentgen/GltfWriter.h"
#include "contentgen/Mesh.h"

namespace lather::contentgen {

// One generated mesh file and what the manifest says about it.
struct ModelAsset {
    std::string name;      // file stem under meshes/
    std::string category;  // soap, bonus_soap, knife, item, coin, mold, seed_mold, cap, liquid, peel, prop
    std::string description;
    Mesh mesh;
    std::vector<MaterialSlot> materials;  // one per sub-mesh
    std::optional<CuttingGrid> grid;      // soaps: the grid the cutter is meant to use
    nlohmann::json extra = nlohmann::json::object();
};

}  // namespace lather::contentgen
