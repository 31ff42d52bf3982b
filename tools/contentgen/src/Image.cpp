/*
 * Draws antialiased shapes into a float RGBA picture and packs the result as a PNG. A shape is a
 * function from a point to a signed distance, negative inside, and the sdf helpers build and
 * combine such functions. Canvas sends its drawing calls through Cover, which turns distance into
 * coverage and hands each touched pixel to Image::Blend with a colour from the Paint. EncodePng
 * then rounds the floats to bytes, filters the rows and compresses them.
 */
#include "contentgen/Image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace lather::contentgen {

Image::Image(int width, int height, const glm::vec4& fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

// Lays the colour over the pixel with straight, not premultiplied, alpha. Points outside the
// picture are ignored, so callers need not clip.
void Image::Blend(int x, int y, const glm::vec4& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    glm::vec4& dst = At(x, y);
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Leaving here also keeps outA above zero for the division below.
    if (a <= 0.0f) return;
    const float outA = a + dst.a * (1.0f - a);
    // Dividing by outA undoes the alpha weighting: colour at a = 0.5 over a clear pixel keeps its
    // full rgb and ends with alpha 0.5.
    const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    dst = glm::vec4(rgb, outA);
}

// Values are clamped, then rounded to the nearest byte, so 0.5 becomes 128. No colour space
// conversion takes place.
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

namespace {

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is noted after
    // the length is written.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 10 the guess is 20, so up
// wins. Ties go to left, then up; PNG decoders use the same order, and another would corrupt the
// picture.
uint8_t Paeth(int left, int up, int upLeft) {
    const int guess = left + up - upLeft;
    const int toLeft = std::abs(guess - left);
    const int toUp = std::abs(guess - up);
    const int toUpLeft = std::abs(guess - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<uint8_t>(left);
    return static_cast<uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

}  // namespace

// Our own writer rather than stb's: an opaque picture drops its alpha channel, every row takes the
// Paeth filter and zlib packs at its best level. The pixels are the same; the noisy soap and wood
// textures come out about 40% smaller, which the browser build downloads at start.
std::vector<uint8_t> Image::EncodePng() const {
    const std::vector<uint8_t> rgba = Quantized();
    bool opaque = true;
    // Tested on the rounded bytes, so an alpha of 0.999 counts as opaque.
    for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    const size_t channels = opaque ? 3 : 4;
    const size_t width = static_cast<size_t>(width_);
    const size_t stride = width * channels;

    // Each row has one extra byte in front that names its filter.
    std::vector<uint8_t> rows(static_cast<size_t>(height_) * (stride + 1));
    std::vector<uint8_t> previous(stride, 0), current(stride);
    for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
        for (size_t x = 0; x < width; ++x) {
            for (size_t c = 0; c < channels; ++c) current[x * channels + c] = rgba[(y * width + x) * 4 + c];
        }
        uint8_t* row = &rows[y * (stride + 1)];
        row[0] = 4;  // Paeth
        for (size_t i = 0; i < stride; ++i) {
            // Stepping back by the channel count reaches the same channel of the pixel to the
            // left. Neighbours beyond the left or top edge count as zero.
            const int left = i >= channels ? current[i - channels] : 0;
            const int upLeft = i >= channels ? previous[i - channels] : 0;
            // The difference wraps modulo 256 and the decoder's addition wraps back: 5 - 10 is
            // stored as 251, and 251 + 10 gives 5 again.
            row[i + 1] = static_cast<uint8_t>(current[i] - Paeth(left, previous[i], upLeft));
        }
        // The finished unfiltered row becomes the one above. The old buffer can be reused because
        // the next row overwrites all of it.
        std::swap(previous, current);
    }

    // Starts as the worst-case size; compress2 replaces it with the real one, to which the vector
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not pack a " + std::to_string(width_) + "x" +
                                 std::to_string(height_) + " picture");
    }
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(width_));
    AppendBigEndian(header, static_cast<uint32_t>(height_));
    header.push_back(8);                                     // bits a channel
    header.push_back(static_cast<uint8_t>(opaque ? 2 : 6));  // RGB or RGBA
    header.insert(header.end(), {0, 0, 0});                  // deflate, adaptive filters, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

// Averages factor by factor blocks, with factor at least 1. Leftover columns and rows are dropped:
// width 10 at factor 3 gives 3.
Image Image::Downsampled(int factor) const {
    Image out(width_ / factor, height_ / factor);
    for (int y = 0; y < out.height_; ++y) {
        for (int x = 0; x < out.width_; ++x) {
            glm::vec3 rgb(0);
            float alpha = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const glm::vec4& p = At(x * factor + i, y * factor + j);
                    // Weighting by alpha keeps clear pixels from tinting the result: one opaque
                    // red and three clear pixels give pure red at alpha 0.25.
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

// The coverage function must never rise as distance grows, since the tile shortcuts test only the
// nearest and farthest possible distance.
template <typename Distance, typename Coverage>
void Canvas::Cover(const Paint& paint, Distance distance, Coverage coverage) {
    const int w = image_.Width(), h = image_.Height();
    // Shape units make the shorter side 1 long. In a 200 by 100 picture a pixel is 0.01, x runs to
    // 2 and y to 1.
    const float pixel = 1.0f / static_cast<float>(std::min(w, h));
    auto at = [pixel](float x, float y) { return glm::vec2((x + 0.5f) * pixel, (y + 0.5f) * pixel); };
    // Tiles far outside (or deep inside) the shape take one distance sample: every shape here is a
    // true distance or a bound of one, so it changes no faster than the point moves.
    constexpr int kTile = 8;
    // Half the tile's diagonal, about 5.66 pixels, so no point of the tile lies farther from its
    // centre.
    const float reach = 0.5f * std::sqrt(2.0f) * static_cast<float>(kTile) * pixel;
    for (int ty = 0; ty < h; ty += kTile) {
        for (int tx = 0; tx < w; tx += kTile) {
            // The 0.5 taken off cancels the one that at adds: the first tile is sampled at 4
            // pixels, its exact centre.
            const float centreDistance = distance(at(static_cast<float>(tx) + 0.5f * kTile - 0.5f,
                                                     static_cast<float>(ty) + 0.5f * kTile - 0.5f));
            if (coverage(centreDistance - reach, pixel) <= 0.0f) continue;
            // A full tile skips the distance calls, but the paint still runs for each pixel.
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
    // The edge ramp is one pixel wide: coverage is 1 at half a pixel inside, 0.5 on the outline
    // and 0 at half a pixel outside.
    Cover(paint, shape, [](float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); });
}

void Canvas::Stroke(const Sdf& shape, float width, const glm::vec4& color) {
    // The line straddles the outline, half its width on either side.
    Fill(sdf::Ring(shape, width * 0.5f), color);
}

void Canvas::Shadow(const Sdf& shape, const glm::vec2& offset, float softness, const glm::vec4& color) {
    // Sampling at p - offset moves the shape by +offset. The ramp is softness wide in shape units,
    // so 0.04 fades from 0.02 inside to 0.02 outside; softness must be above zero.
    Cover([color](glm::vec2) { return color; }, [&](glm::vec2 p) { return shape(p - offset); },
          [softness](float d, float) { return std::clamp(0.5f - d / softness, 0.0f, 1.0f); });
}

namespace sdf {

Sdf Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Sdf RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        // Measures to a box shrunk by radius, then grows it back, so halfSize includes the rounded
        // corners. With halfSize 0.5 by 0.3 and radius 0.1, the point 0.5 right of centre has q =
        // (0.1, -0.2) and distance 0.
        const glm::vec2 q = glm::abs(p - centre) - halfSize + radius;
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Sdf Segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        // Clamping to the ends gives the line round caps. The two ends must differ, as their
        // squared distance is the divisor.
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - halfWidth;
    };
}

Sdf Polygon(std::vector<glm::vec2> v) {
    // Exact distance to the edges, signed by the crossing-number inside test.
    return [v = std::move(v)](glm::vec2 p) {
        // Holds the squared distance until the single root at the end. The list needs at least one
        // point, and neighbouring points must differ.
        float d = glm::dot(p - v[0], p - v[0]);
        bool inside = false;
        // j trails i and starts at the last point, so the closing edge is included without
        // repeating the first point.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i], w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // The one-sided comparison counts a corner shared by two edges once and skips level
            // edges, which would otherwise divide by zero.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

// The combined shapes copy their inputs, so they outlive them. Where shapes meet, the result may
// be only a bound of the true distance, which Cover allows for.
Sdf Union(Sdf a, Sdf b) {
    return [=](glm::vec2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, so this keeps what is in a but not in b.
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
    // y grows downwards and y0 must differ from y1. With y0 = 0.2 and y1 = 0.6, a point at 0.3 is
    // a quarter of the way to the bottom colour.
    return [=](glm::vec2 p) { return glm::mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

}  // namespace lather::contentgen
