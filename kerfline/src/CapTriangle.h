#pragma once

// What both caps (the convex fan and the exact section) give each of their triangles: texture
// coordinates spread over the texture region by the corner's place in the cap's bounds, the
// plane's normal at every corner and one tangent from the triangle's texture directions.
#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "TangentFrame.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// Where value lies between min and max, 0 when the bounds have no width.
inline float Normalised01(float value, float min, float max) {
    const float t = (value - min) / (max - min);
    return std::isfinite(t) ? t : 0.0f;
}

// A cap corner at p (in the cap's plane coordinates, within the bounds) mapped into the region.
inline glm::vec2 CapUv(TextureRegion texRegion, glm::vec2 p, float minX, float maxX, float minY, float maxY) {
    return glm::vec2(
        texRegion.startX() + (texRegion.endX() - texRegion.startX()) * Normalised01(p.x, minX, maxX),
        texRegion.startY() + (texRegion.endY() - texRegion.startY()) * Normalised01(p.y, minY, maxY));
}

// unitNormal is normal through NormalizedFinite, worked out once for the whole cap.
inline void AddCapTriangle(std::vector<Triangle>& tri, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 uvA,
                           glm::vec2 uvB, glm::vec2 uvC, glm::vec3 normal, glm::vec3 unitNormal) {
    glm::vec3 sdir;
    glm::vec3 tdir;
    TextureDirections(a, b, c, uvA, uvB, uvC, sdir, tdir);
    const glm::vec4 tangent = TangentAtUnitNormal(unitNormal, sdir, tdir);
    Triangle& cap = tri.emplace_back(a, b, c);
    cap.SetUV(uvA, uvB, uvC);
    cap.SetNormal(normal, normal, normal);
    cap.SetTangent(tangent, tangent, tangent);
}

}  // namespace Kerfline::detail
