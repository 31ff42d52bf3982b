#pragma once

#include "kerfline/TextureRegion.h"

namespace Kerfline {

// Texture regions from pixel rectangles. The core knows no texture objects, only their size in
// pixels; the scene adapter passes a material's main texture size.
class TextureRegionExtension {
public:
    // The pixel rectangle, clamped to the texture, in normalised coordinates. A texture without
    // pixels (zero or negative width or height) gives the whole-texture region.
    static TextureRegion GetTextureRegion(int texWidth, int texHeight, int pixX, int pixY, int pixWidth,
                                          int pixHeight);
};

}  // namespace Kerfline
