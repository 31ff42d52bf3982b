#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// An RGBA8 picture, rows from the top. Renderers upload it when its version changes.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
    bool filterLinear = true;
    bool repeat = true;
    std::uint64_t version = 1;

    Color GetPixel(int x, int y) const;
};

using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture drawn by the interface, with its size in pixels.
struct Sprite {
    std::string name;
    TexturePtr texture;
    Rect rect;          // in texture pixels
    Vector4 border{0};  // nine-slice borders: left, bottom, right, top
    float pixelsPerUnit = 100;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
