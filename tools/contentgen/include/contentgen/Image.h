#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace lather::contentgen {

// An RGBA picture in floats (straight alpha, colours as they are displayed), written as 8-bit PNG.
class Image {
public:
    Image() = default;
    Image(int width, int height, const glm::vec4& fill = glm::vec4(0));

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row 0 is the top of the picture, as in the PNG file.
    glm::vec4& At(int x, int y) {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }
    const glm::vec4& At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }

    // Source-over compositing of `color` with its alpha scaled by `coverage`.
    void Blend(int x, int y, const glm::vec4& color, float coverage = 1.0f);

    // The 8-bit RGBA bytes exactly as written to the file.
    std::vector<uint8_t> Quantized() const;
    std::vector<uint8_t> EncodePng() const;

    // Averages factor x factor blocks (alpha-weighted), for supersampled renders.
    Image Downsampled(int factor) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<glm::vec4> pixels_;
};

// Drawing with signed distance functions: a shape is a function giving the distance from a point to
// its outline, negative inside. Units: the image's shorter side is 1, x right, y down, origin
// top-left (a 512 x 192 button spans x in [0, 2.67], y in [0, 1]).
// Edges are anti-aliased over one pixel.
using Sdf = std::function<float(glm::vec2)>;
using Paint = std::function<glm::vec4(glm::vec2)>;

class Canvas {
public:
    explicit Canvas(Image& image) : image_(image) {}

    void Fill(const Sdf& shape, const glm::vec4& color);
    void Fill(const Sdf& shape, const Paint& paint);
    // A band of `width` (unit-square units) centred on the outline.
    void Stroke(const Sdf& shape, float width, const glm::vec4& color);
    // A soft shadow: the shape moved by `offset`, its edge blurred over `softness`.
    void Shadow(const Sdf& shape, const glm::vec2& offset, float softness, const glm::vec4& color);

private:
    template <typename Distance, typename Coverage>
    void Cover(const Paint& paint, Distance distance, Coverage coverage);
    Image& image_;
};

namespace sdf {
Sdf Circle(glm::vec2 centre, float radius);
Sdf RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
Sdf Segment(glm::vec2 a, glm::vec2 b, float halfWidth);
// A closed polygon (any winding, concave allowed).
Sdf Polygon(std::vector<glm::vec2> points);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// The outline turned into a band of half-width `halfWidth`.
Sdf Ring(Sdf shape, float halfWidth);
}  // namespace sdf

// A linear gradient from `top` at y0 to `bottom` at y1 (unit-square units).
Paint VerticalGradient(const glm::vec4& top, const glm::vec4& bottom, float y0 = 0.0f, float y1 = 1.0f);

}  // namespace lather::contentgen
