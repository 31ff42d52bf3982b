#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contentgen/Image.h"

namespace lather::contentgen {

// One generated picture and what the manifest says about it.
struct ImageAsset {
    std::string name;      // file stem under textures/ or sprites/
    std::string category;  // texture, icon, button, panel, bar, particle, hint, mesh_icon
    std::string description;
    Image image;
    nlohmann::json extra = nlohmann::json::object();
};

// Seamless noise: wraps around every `period` lattice cells in both directions.
float PeriodicNoise(float x, float y, int period, uint32_t seed);
float PeriodicFbm(float x, float y, int period, int octaves, uint32_t seed);

// Tileable surface textures: the soap swirls (one per soap colour) and the soap's inside.
std::vector<ImageAsset> BuildTextures(int size = 512);

// Interface sprites: icons, buttons, panels, bars, tabs, particles and gesture hints, with the greyed
// variants of the shop's category icons ("<icon>_inactive").
std::vector<ImageAsset> BuildSprites();

// The picture's shape in one flat colour (the unlock panel's not-yet-filled item).
Image Silhouette(const Image& picture, const glm::vec4& color);
// The picture without colour and darker (a category tab that is not selected).
Image Greyed(const Image& picture);

}  // namespace lather::contentgen
