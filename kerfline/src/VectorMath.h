#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Kerfline::detail {

// The cut's own threshold for a vector that is too short to have a direction.
inline constexpr float kMinDirectionLength = 0.00001f;

inline glm::vec3 NormalizedOrZero(glm::vec3 v, float minLength = kMinDirectionLength) {
    const float length = glm::length(v);
    return length > minLength ? v / length : glm::vec3(0.0f);
}

// A float's bits (std::bit_cast is not in the web toolchain's library).
inline std::uint32_t FloatBits(float x) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Not infinite and not a number: the exponent bits are not all set.
inline bool IsFinite(float x) {
    return (FloatBits(x) & 0x7f800000u) != 0x7f800000u;
}
inline bool IsFinite(glm::vec2 v) {
    return IsFinite(v.x) && IsFinite(v.y);
}
inline bool IsFinite(glm::vec3 v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
inline bool IsFinite(glm::vec4 v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z) && IsFinite(v.w);
}

// Twice the signed area of the triangle a, b, c: positive when it turns counter-clockwise.
inline double Orient(glm::dvec2 a, glm::dvec2 b, glm::dvec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace Kerfline::detail
