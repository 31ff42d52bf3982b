/*
 * Covers the drawing side of the generator, from single pixels up to finished textures. PNG output
 * is decoded with stb_image and compared byte for byte, shapes and blending are checked at points
 * whose values can be worked out by hand, and the textures are tested for seams. The noise
 * functions get their own periodicity test, so a visible seam can be told apart from a fault in
 * the noise.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>

#include "contentgen/Image.h"
#include "contentgen/TextureLibrary.h"

namespace lather::contentgen {
namespace {

TEST(Image, PngDecodesToTheSamePixels) {
    // Unequal sides reveal swapped axes or a wrong row length, and the two alpha values show
    // whether transparency survives.
    Image img(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x)
            img.At(x, y) = glm::vec4(x / 4.0f, y / 2.0f, 0.25f, (x + y) % 2 ? 1.0f : 0.5f);
    }
    const std::vector<uint8_t> png = img.EncodePng();
    int w = 0, h = 0, channels = 0;
    unsigned char* decoded =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // Compares with the quantized bytes, not the floats, because 8-bit storage has already rounded
    // them.
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 5 * 3 * 4), img.Quantized());
    stbi_image_free(decoded);
}

TEST(Canvas, FillsInsideAndSmoothsTheEdge) {
    Image img(64, 64);
    Canvas canvas(img);
    // With the unit square spread over 64 pixels, the radius is 16.64 pixels, so the rim crosses
    // the middle row at about 15.4 and 48.6, inside a pixel at both ends.
    canvas.Fill(sdf::Circle({0.5f, 0.5f}, 0.26f), glm::vec4(1, 0, 0, 1));  // rim between pixel centres
    EXPECT_EQ(img.At(32, 32), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(img.At(0, 0).a, 0.0f);
    // Some pixel along the rim is partly covered: the edge is anti-aliased.
    bool partial = false;
    for (int x = 0; x < 64; ++x) partial = partial || (img.At(x, 32).a > 0.05f && img.At(x, 32).a < 0.95f);
    EXPECT_TRUE(partial);
}

TEST(Canvas, BlendsOverWhatIsThere) {
    Image img(1, 1, glm::vec4(0, 0, 1, 1));
    // Half coverage of opaque red over opaque blue gives 0.5 of each, while alpha stays 0.5 + 1 *
    // 0.5 = 1.
    img.Blend(0, 0, glm::vec4(1, 0, 0, 1), 0.5f);
    EXPECT_NEAR(img.At(0, 0).r, 0.5f, 1e-6f);
    EXPECT_NEAR(img.At(0, 0).b, 0.5f, 1e-6f);
    EXPECT_NEAR(img.At(0, 0).a, 1.0f, 1e-6f);
}

TEST(Sdf, PolygonIsNegativeInsideAnyWinding) {
    const std::vector<glm::vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same square in the opposite winding; the sign of the distance must not depend on it.
    const std::vector<glm::vec2> reversed(square.rbegin(), square.rend());
    for (const auto& pts : {square, reversed}) {
        const Sdf s = sdf::Polygon(pts);
        // The centre lies 0.5 from each edge, hence -0.5; the next point lies 1 to the right of
        // the edge x = 1, hence +1.
        EXPECT_NEAR(s({0.5f, 0.5f}), -0.5f, 1e-6f);
        EXPECT_NEAR(s({2.0f, 0.5f}), 1.0f, 1e-6f);
    }
}

TEST(Textures, TileWithoutASeam) {
    for (const ImageAsset& t : BuildTextures(128)) {
        SCOPED_TRACE(t.name);
        const Image& img = t.image;
        auto step = [&](int x0, int y0, int x1, int y1) {
            return glm::length(glm::vec3(img.At(x0, y0)) - glm::vec3(img.At(x1, y1)));
        };
        double inside = 0, acrossX = 0, acrossY = 0;
        const int n = img.Width();
        for (int i = 0; i < n; ++i) {
            // Sums one step per row between two middle columns as the yardstick for both borders.
            // Using n for both axes relies on the textures being square, as BuildTextures makes
            // them.
            inside += step(n / 2, i, n / 2 + 1, i);
            acrossX += step(n - 1, i, 0, i);
            acrossY += step(i, n - 1, i, 0);
        }
        // Crossing the tile's border changes the colour no more than a step inside it does.
        EXPECT_LT(acrossX, 2.0 * inside + 0.5);
        // The constant 0.5 is spread over 128 steps, about 0.004 each, and keeps very smooth
        // textures from failing on tiny differences.
        EXPECT_LT(acrossY, 2.0 * inside + 0.5);
    }
}

TEST(Textures, PeriodicNoiseWraps) {
    for (float y : {0.0f, 1.3f, 2.7f})
        EXPECT_FLOAT_EQ(PeriodicNoise(0.4f, y, 4, 9), PeriodicNoise(4.4f, y, 4, 9));
    // These coordinates are exact in binary and stay so when doubled. In the fifth octave x is 4
    // against 68 with period 64, the same lattice point.
    EXPECT_FLOAT_EQ(PeriodicFbm(0.25f, 0.5f, 4, 5, 3), PeriodicFbm(4.25f, 4.5f, 4, 5, 3));
}

}  // namespace
}  // namespace lather::contentgen
