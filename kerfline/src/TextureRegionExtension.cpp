// Pixel rectangle to normalised texture coordinates, clamped to the texture.
#include "kerfline/TextureRegionExtension.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Kerfline {

TextureRegion TextureRegionExtension::GetTextureRegion(int texWidth, int texHeight, int pixX, int pixY,
                                                       int pixWidth, int pixHeight) {
    if (texWidth <= 0 || texHeight <= 0) {
        return {};
    }
    // 64-bit so that |INT_MIN| and x + width cannot overflow.
    const std::int64_t w = texWidth;
    const std::int64_t h = texHeight;
    const std::int64_t width = std::min<std::int64_t>(pixWidth, w);
    const std::int64_t height = std::min<std::int64_t>(pixHeight, h);
    const std::int64_t x = std::min<std::int64_t>(std::llabs(pixX), w);
    const std::int64_t y = std::min<std::int64_t>(std::llabs(pixY), h);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    return {static_cast<float>(x) / fw, static_cast<float>(y) / fh, static_cast<float>(x + width) / fw,
            static_cast<float>(y + height) / fh};
}

}  // namespace Kerfline
