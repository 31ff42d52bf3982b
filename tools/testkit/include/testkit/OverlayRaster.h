#pragma once

#include <string>

#include "engine/math/Math.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Texture.h"

namespace testkit {

// Draws an overlay draw list on the CPU, the way the renderer does (textures sampled at the nearest
// texel and multiplied by the vertex colour, blended over by alpha), so that interface tests can
// check pixels and look at screens without a GPU. Rows from the top, like every Texture.
engine::Texture RasterizeOverlay(const engine::OverlayDrawList& list, int width, int height,
                                 const engine::Color& background);

// Writes an RGBA texture as a PNG; false when the file cannot be written.
bool WritePng(const engine::Texture& image, const std::string& path);

}  // namespace testkit
