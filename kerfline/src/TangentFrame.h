#pragma once

// The tangent arithmetic of a textured triangle, shared by Triangle::ComputeTangents and the cap,
// which knows its one normal in advance and so normalises it once per cut.
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "VectorMath.h"

namespace Kerfline::detail {

// Scale-free: any vector with a finite, non-zero length keeps its direction.
inline glm::vec3 NormalizedFinite(glm::vec3 v) {
    const float length = glm::length(v);
    if (!(length > 0.0f)) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 unit = v / length;
    return IsFinite(unit) ? unit : glm::vec3(0.0f);
}

inline glm::vec3 AnyPerpendicular(glm::vec3 unitNormal) {
    if (unitNormal == glm::vec3(0.0f)) {
        return {1.0f, 0.0f, 0.0f};
    }
    const glm::vec3 axis = std::abs(unitNormal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return NormalizedFinite(glm::cross(unitNormal, axis));
}

// The directions in which the texture's s and t grow over the triangle (Lengyel's method). Texture
// coordinates without area give no direction: both come back zero.
inline void TextureDirections(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 uvA, glm::vec2 uvB,
                              glm::vec2 uvC, glm::vec3& sdir, glm::vec3& tdir) {
    const glm::vec3 e1 = b - a;
    const glm::vec3 e2 = c - a;
    const float s1 = uvB.x - uvA.x;
    const float t1 = uvB.y - uvA.y;
    const float s2 = uvC.x - uvA.x;
    const float t2 = uvC.y - uvA.y;
    const float r = 1.0f / (s1 * t2 - s2 * t1);
    sdir = (t2 * e1 - t1 * e2) * r;
    tdir = (s1 * e2 - s2 * e1) * r;
    if (!IsFinite(sdir) || !IsFinite(tdir)) {
        sdir = glm::vec3(0.0f);
        tdir = glm::vec3(0.0f);
    }
}

// The tangent at a corner whose normal, already through NormalizedFinite, is unitNormal.
inline glm::vec4 TangentAtUnitNormal(glm::vec3 unitNormal, glm::vec3 sdir, glm::vec3 tdir) {
    const glm::vec3 n = unitNormal;
    glm::vec3 t = NormalizedFinite(sdir - n * glm::dot(n, sdir));
    if (t == glm::vec3(0.0f)) {
        t = AnyPerpendicular(n);
    }
    const float w = glm::dot(glm::cross(n, t), tdir) < 0.0f ? -1.0f : 1.0f;
    return {t, w};
}

}  // namespace Kerfline::detail
