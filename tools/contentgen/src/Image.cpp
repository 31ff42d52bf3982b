#include "contentgen/Image.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace lather::contentgen {

Image::Image(int width, int height, const glm::vec4& fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

void Image::Blend(int x, int y, const glm::vec4& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    glm::vec4& dst = At(x, y);
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const float outA = a + dst.a * (1.0f - a);
    const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    dst = glm::vec4(rgb, outA);
}

std::vector<uint8_t> Image::Quantized() const {
    std::vector<uint8_t> bytes(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            bytes[i * 4 + static_cast<size_t>(c)] =
                static_cast<uint8_t>(std::lround(std::clamp(pixels_[i][c], 0.0f, 1.0f) * 255.0f));
        }
    }
    return bytes;
}

std::vector<uint8_t> Image::EncodePng() const {
    const std::vector<uint8_t> rgba = Quantized();
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            const auto* bytes = static_cast<const uint8_t*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &png, width_, height_, 4, rgba.data(), width_ * 4);
    return png;
}

Image Image::Downsampled(int factor) const {
    Image out(width_ / factor, height_ / factor);
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            glm::vec3 rgb(0);
            float alpha = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const glm::vec4& p = At(x * factor + i, y * factor + j);
                    rgb += glm::vec3(p) * p.a;
                    alpha += p.a;
                }
            }
            out.At(x, y) = alpha > 0 ? glm::vec4(rgb / alpha, alpha / static_cast<float>(factor * factor))
                                     : glm::vec4(0);
        }
    }
    return out;
}

template <typename Distance, typename Coverage>
void Canvas::Cover(const Paint& paint, Distance distance, Coverage coverage) {
    const int w = image_.Width(), h = image_.Height();
    const float pixel = 1.0f / static_cast<float>(std::min(w, h));
    auto at = [pixel](float x, float y) { return glm::vec2((x + 0.5f) * pixel, (y + 0.5f) * pixel); };
    // Tiles far outside (or deep inside) the shape take one distance sample: every shape here is a
    // true distance or a bound of one, so it changes no faster than the point moves.
    constexpr int kTile = 8;
    const float reach = 0.5f * std::sqrt(2.0f) * static_cast<float>(kTile) * pixel;
    for (int ty = 0; ty < h; ty += kTile) {
        for (int tx = 0; tx < w; tx += kTile) {
            const float centreDistance = distance(at(static_cast<float>(tx) + 0.5f * kTile - 0.5f,
                                                     static_cast<float>(ty) + 0.5f * kTile - 0.5f));
            if (coverage(centreDistance - reach, pixel) <= 0.0f) continue;
            const bool full = coverage(centreDistance + reach, pixel) >= 1.0f;
            for (int y = ty; y < std::min(h, ty + kTile); ++y) {
                for (int x = tx; x < std::min(w, tx + kTile); ++x) {
                    const glm::vec2 p = at(static_cast<float>(x), static_cast<float>(y));
                    const float c = full ? 1.0f : coverage(distance(p), pixel);
                    if (c > 0.0f) image_.Blend(x, y, paint(p), c);
                }
            }
        }
    }
}

void Canvas::Fill(const Sdf& shape, const glm::vec4& color) {
    Fill(shape, [color](glm::vec2) { return color; });
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
    Cover(paint, shape, [](float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); });
}

void Canvas::Stroke(const Sdf& shape, float width, const glm::vec4& color) {
    Fill(sdf::Ring(shape, width * 0.5f), color);
}

void Canvas::Shadow(const Sdf& shape, const glm::vec2& offset, float softness, const glm::vec4& color) {
    Cover([color](glm::vec2) { return color; }, [&](glm::vec2 p) { return shape(p - offset); },
          [softness](float d, float) { return std::clamp(0.5f - d / softness, 0.0f, 1.0f); });
}

namespace sdf {

Sdf Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = glm::abs(p - centre) - halfSize + radius;
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Sdf Segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - halfWidth;
    };
}

Sdf Polygon(std::vector<glm::vec2> v) {
    // Exact distance to the edges, signed by the crossing-number inside test.
    return [v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        bool inside = false;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i], w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::max(a(p), -b(p)); };
}
Sdf Intersect(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::max(a(p), b(p)); };
}
Sdf Ring(Sdf shape, float halfWidth) {
    return [=](glm::vec2 p) { return std::fabs(shape(p)) - halfWidth; };
}

}  // namespace sdf

Paint VerticalGradient(const glm::vec4& top, const glm::vec4& bottom, float y0, float y1) {
    return [=](glm::vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

}  // namespace lather::contentgen
