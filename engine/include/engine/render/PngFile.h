#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Writes an RGBA picture (rows from the top) as a PNG file; false with `error` saying why.
bool WritePng(const Texture& picture, const std::string& path, std::string* error = nullptr);
// Reads a PNG (or any picture stb_image knows) as RGBA, rows from the top; null with `error` on failure.
TexturePtr ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine
