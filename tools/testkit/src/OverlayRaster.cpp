/*
 * Draws an overlay's triangles in software and turns the result into an 8-bit RGBA texture that
 * can be saved as a PNG. Triangles are blended in list order onto a floating-point canvas, so
 * later ones cover earlier ones, and values become bytes only at the end. Positions have y
 * pointing up while the canvas stores its top row first, which is why rows are flipped on writing.
 */
#include "testkit/OverlayRaster.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace testkit {

namespace {

engine::Color Sample(const engine::Texture* texture, const engine::Vector2& uv) {
    // White is neutral in the later multiplication, so untextured batches show their vertex
    // colours unchanged.
    if (!texture || texture->width <= 0 || texture->height <= 0) return {1, 1, 1, 1};
    // The clamp matters at the far edge: u = 1 on a texture 8 wide gives 8, which is pulled back
    // to column 7.
    const int x = std::clamp(static_cast<int>(std::floor(uv.x * texture->width)), 0, texture->width - 1);
    // v = 0 is the picture's last row.
    const int y =
        std::clamp(static_cast<int>(std::floor((1.0f - uv.y) * texture->height)), 0, texture->height - 1);
    return texture->GetPixel(x, y);
}

// Twice the signed area of a, b, p: positive when p lies left of the line from a to b, zero on it.
// For (0,0), (4,0), (0,4) it gives 16.
float Edge(const engine::Vector2& a, const engine::Vector2& b, const engine::Vector2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Of the two triangles on either side of an edge, the one that runs it downwards (or rightwards
// when level), once both are turned counter-clockwise, draws the pixels on it.
bool OwnsEdge(const engine::Vector2& from, const engine::Vector2& to, float area) {
    const engine::Vector2 d = (to - from) * (area > 0 ? 1.0f : -1.0f);
    return d.y < 0 || (d.y == 0 && d.x > 0);
}

}  // namespace

engine::Texture RasterizeOverlay(const engine::OverlayDrawList& list, int width, int height,
                                 const engine::Color& background) {
    std::vector<engine::Color> canvas(static_cast<std::size_t>(width) * height, background);
    for (const auto& batch : list.batches()) {
        const engine::Texture* texture = batch.texture.get();
        for (std::size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
            const engine::OverlayVertex& a = batch.vertices[i];
            const engine::OverlayVertex& b = batch.vertices[i + 1];
            const engine::OverlayVertex& c = batch.vertices[i + 2];
            const float area = Edge(a.position, b.position, c.position);
            // A triangle with almost no area covers nothing, and the weights below divide by this
            // value.
            if (std::fabs(area) < 1e-8f) continue;
            // The bounding box is cut to the canvas, which keeps the pixel index below in range
            // for shapes that are partly or wholly outside.
            const int x0 = std::max(
                0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
            const int x1 = std::min(
                width - 1, static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
            const int y0 = std::max(
                0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
            const int y1 =
                std::min(height - 1,
                         static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Pixel centres; a centre exactly on an edge shared by two triangles goes to one.
                    const engine::Vector2 p(x + 0.5f, y + 0.5f);
                    // Dividing by the signed area makes inside weights positive for either
                    // winding. In the triangle (0,0), (4,0), (0,4), the centre (1.5, 0.5) gives
                    // 8/16, 6/16 and 2/16, which add up to 1.
                    const float w0 = Edge(b.position, c.position, p) / area;
                    const float w1 = Edge(c.position, a.position, p) / area;
                    const float w2 = Edge(a.position, b.position, p) / area;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    // Without this test, two translucent triangles sharing an edge would both
                    // blend the pixels on it and leave a visible seam.
                    if ((w0 == 0 && !OwnsEdge(b.position, c.position, area)) ||
                        (w1 == 0 && !OwnsEdge(c.position, a.position, area)) ||
                        (w2 == 0 && !OwnsEdge(a.position, b.position, area))) {
                        continue;
                    }
                    const engine::Vector2 uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                    const engine::Color colour =
                        (a.color * w0 + b.color * w1 + c.color * w2) * Sample(texture, uv);
                    engine::Color& dst = canvas[static_cast<std::size_t>(height - 1 - y) * width + x];
                    const float alpha = std::clamp(colour.a, 0.0f, 1.0f);
                    dst = engine::Color(engine::Vector3(colour) * alpha + engine::Vector3(dst) * (1 - alpha),
                                        alpha + dst.a * (1 - alpha));
                }
            }
        }
    }
    engine::Texture out;
    out.width = width;
    out.height = height;
    out.pixels.resize(canvas.size() * 4);
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            // Rounds rather than truncates, so 0.5 becomes 128. Channels outside 0 to 1 are
            // clamped here first.
            out.pixels[i * 4 + k] =
                static_cast<std::uint8_t>(std::lround(std::clamp(canvas[i][k], 0.0f, 1.0f) * 255));
        }
    }
    return out;
}

bool WritePng(const engine::Texture& image, const std::string& path) {
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) !=
           0;
}

}  // namespace testkit
