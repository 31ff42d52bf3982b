/*
 * Paints tileable soap and wood images pixel by pixel from hashed value noise. Random values sit
 * on an integer lattice that wraps at a given period, PeriodicNoise blends between them, and
 * PeriodicFbm sums octaves of that; the painters turn these layers into colours over u and v in 0
 * to 1. Tiling holds only while each noise period equals the scale put on u and v and each sine
 * makes whole turns per tile. Seeds are constants, so a given size yields the same pixels on every
 * run.
 */
#include "contentgen/TextureLibrary.h"

#include <cmath>

namespace lather::contentgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Works in unsigned arithmetic, where overflow wraps by definition. The shifts carry high bits
// downward, which matters because Lattice keeps only the low 24.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// The double remainder brings negative coordinates into range: with period 4, x = -1 gives -1,
// then 3, and so reads the same value as x = 3. The period must be above zero. The 24 bits kept
// fit a float exactly, so the result runs from 0 to 1 inclusive.
float Lattice(int x, int y, int period, uint32_t seed) {
    const int px = ((x % period) + period) % period, py = ((y % period) + period) % period;
    return static_cast<float>(Hash(px, py, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

// Fade curve whose slope and curvature are zero at 0 and 1, so neighbouring lattice cells join
// without creases.
float Smooth(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

glm::vec3 Rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f};
}

struct Swirl {
    const char* name;
    uint32_t base, light, deep;
    uint32_t seed;
};

// Marbled bands bent by two layers of warping noise; every term has whole periods over the tile.
Image SoapSwirl(const Swirl& s, int size) {
    Image img(size, size);
    const glm::vec3 base = Rgb(s.base), light = Rgb(s.light), deep = Rgb(s.deep);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by size, not size - 1, leaves u = 1 out; that column would repeat u = 0 of
            // the next tile.
            const float u = static_cast<float>(x) / static_cast<float>(size),
                        v = static_cast<float>(y) / static_cast<float>(size);
            const float wx = PeriodicFbm(u * 4, v * 4, 4, 4, s.seed);
            const float wy = PeriodicFbm(u * 4, v * 4, 4, 4, s.seed + 17);
            // The offsets wx and wy are themselves periodic, so moving u by 1 still shifts the
            // lookup by exactly 4, one full period.
            const float warp = PeriodicFbm(u * 4 + 4 * wx, v * 4 + 4 * wy, 4, 5, s.seed + 33);
            const float bands = 0.5f + 0.5f * std::sin(kTwoPi * (2 * u + 1 * v) + 9.0f * warp);
            // The eighth power thins the streaks: a middle value of 0.5 drops to about 0.004, so
            // the deep colour shows only near the sine's crest.
            const float streak = std::pow(0.5f + 0.5f * std::sin(kTwoPi * (3 * v - u) + 12.0f * wy), 8.0f);
            glm::vec3 c = glm::mix(base, light, glm::smoothstep(0.35f, 0.95f, bands));
            c = glm::mix(c, deep, 0.35f * streak);
            // Faint grain, as in a pressed bar.
            c *= 0.97f + 0.06f * PeriodicNoise(u * 128, v * 128, 128, s.seed + 99);
            img.At(x, y) = glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1.0f);
        }
    }
    return img;
}

Image SoapInside(int size) {
    Image img(size, size);
    const glm::vec3 base = Rgb(0xfff4ea), speck = Rgb(0xf2ddd0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size),
                        v = static_cast<float>(y) / static_cast<float>(size);
            const float cloud = PeriodicFbm(u * 8, v * 8, 8, 4, 501);
            const float grain = PeriodicNoise(u * 96, v * 96, 96, 502);
            glm::vec3 c = glm::mix(base, speck, glm::smoothstep(0.45f, 0.8f, cloud));
            // Scales by 0.96 to 1.01, which can push a channel past 1 and makes the clamp below
            // necessary.
            c *= 0.96f + 0.05f * grain;
            img.At(x, y) = glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1.0f);
        }
    }
    return img;
}

// Light oak: growth rings bent by noise, running along v, with fine pores.
Image Wood(int size) {
    Image img(size, size);
    const glm::vec3 light = Rgb(0xe2b98a), dark = Rgb(0xb9875a);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size),
                        v = static_cast<float>(y) / static_cast<float>(size);
            const float bend = PeriodicFbm(u * 2, v * 2, 2, 4, 601);
            // Seven whole turns across u close the rings at the tile's edge; bend only shifts
            // their phase and is periodic itself.
            const float rings = 0.5f + 0.5f * std::sin(kTwoPi * (7 * u + 1.5f * bend));
            const float pores = PeriodicNoise(u * 128, v * 128, 128, 602);
            glm::vec3 c = glm::mix(light, dark, std::pow(rings, 3.0f));
            c *= 0.93f + 0.1f * pores;
            img.At(x, y) = glm::vec4(glm::clamp(c, 0.0f, 1.0f), 1.0f);
        }
    }
    return img;
}

}  // namespace

float PeriodicNoise(float x, float y, int period, uint32_t seed) {
    // Uses floor because a plain cast rounds toward zero: -0.3 must fall in cell -1 with fraction
    // 0.7. The right and lower corners may reach the period, and Lattice wraps them back to 0.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(ix)), fy = Smooth(y - static_cast<float>(iy));
    const float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    const float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float PeriodicFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // A separate seed per octave keeps the layers from lining up as scaled copies of one
        // another.
        sum += amp * PeriodicNoise(x, y, period, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period doubles along with x and y, so each octave still closes at the same tile
        // border.
        period *= 2;
        amp *= 0.5f;
    }
    // Dividing by the summed amplitudes (0.9375 for four octaves) brings the result back to 0 to
    // 1. At least one octave is required, or this would be 0 / 0.
    return sum / norm;
}

std::vector<ImageAsset> BuildTextures(int size) {
    const Swirl swirls[] = {
        {"soap_swirl_pink", 0xffb8cc, 0xfff0f4, 0xe57a9a, 11},
        {"soap_swirl_mint", 0xa8eed2, 0xf0fff8, 0x5cc79f, 12},
        {"soap_swirl_lavender", 0xcdb8fa, 0xf6f0ff, 0x9a7fe0, 13},
        {"soap_swirl_lemon", 0xffee99, 0xfffbe8, 0xf0c040, 14},
        {"soap_swirl_peach", 0xffc7a8, 0xfff3ec, 0xf08e62, 15},
        {"soap_swirl_sky", 0xaed6ff, 0xf0f8ff, 0x5fa3ea, 16},
        {"soap_swirl_gold", 0xffd666, 0xfff6d8, 0xd99a1e, 17},
    };
    std::vector<ImageAsset> out;
    for (const Swirl& s : swirls) {
        out.push_back(
            {s.name, "texture", "tileable marbled soap surface", SoapSwirl(s, size), {{"wrap", "repeat"}}});
    }
    out.push_back(
        {"soap_inside", "texture", "tileable cut face of a soap", SoapInside(size), {{"wrap", "repeat"}}});
    out.push_back({"wood", "texture", "tileable light oak for the table", Wood(size), {{"wrap", "repeat"}}});
    return out;
}

}  // namespace lather::contentgen
