/*
 * Looks up material properties by name, with a fallback for missing ones, and reads single texels
 * from a texture's RGBA bytes.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Colors::White : it->second;
}

TexturePtr Material::GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

// Coordinates outside the picture take the nearest edge texel: x = 5 in a picture 4 wide reads
// column 3. Too few bytes gives clear.
Color Texture::GetPixel(int x, int y) const {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width * height * 4))
        return Colors::Clear;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace engine
