#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/content/ReadContext.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// The small JSON assets, from files or written inline in a scene.
//   clip:     {"length": 2, "loop": false,
//              "curves": [{"path": "Lid", "property": "position" | "rotation" | "scale" | "active" |
//              "blendShape",
//                          "blendShape": "Fill", "keys": [[time, x, y, z] or [time, value], ...]}],
//              "events": [{"time": 1.5, "function": "AnimSpeedZero", "argument": 2}]}
//   material: {"name": "Outer", "shader": "Standard", "_Color": [r, g, b, a], "_MainTex": "textures/x.png",
//              "transparent": false, "renderQueue": 2000, "_Glossiness": 0.5, ...}: every other key that
//              starts with '_' is a shader property: a number, a colour ([r, g, b, a] or "#rrggbb") or a
//              picture's path ("floats", "colors" and "textures" objects say the kind outright)
//   sprite:   {"texture": "sprites/sheet.png", "rect": [x, y, w, h] (pixels from the bottom-left corner),
//              "border": [l, b, r, t], "pixelsPerUnit": 100}
// Each reports what is wrong through `context`, at the path of the field inside the asset
// ("curves[0].keys[1]"), and returns nullptr; pictures load through the context's assets.
AnimationClipPtr ParseAnimationClip(const nlohmann::json& json, const std::string& name,
                                    ReadContext& context);
MaterialPtr ParseMaterial(const nlohmann::json& json, const std::string& name, ReadContext& context);
SpritePtr ParseSprite(const nlohmann::json& json, const std::string& name, ReadContext& context);

// A colour from [r, g, b] or [r, g, b, a] (each in [0, 1]) or "#rrggbb" / "#rrggbbaa".
bool ParseColor(const nlohmann::json& json, Color& out);
// Reads a JSON file; on failure `error` says why, with the line and column of malformed JSON.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

}  // namespace engine
