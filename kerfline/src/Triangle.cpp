// Barycentric weights and per-triangle tangents from texture coordinates (Lengyel's method).
#include "kerfline/Triangle.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "BarycentricFrame.h"
#include "TangentFrame.h"
#include "VectorMath.h"
#include "kerfline/IntersectionResult.h"
#include "kerfline/Intersector.h"

namespace Kerfline {

// The frame is rebuilt from the three corners on every call; x, y and z of the result weigh
// corners a, b and c.
glm::vec3 Triangle::Barycentric(glm::vec3 p) const {
    return detail::BarycentricFrame(m_pos_a, m_pos_b, m_pos_c).Weights(p);
}

glm::vec2 Triangle::GenerateUV(glm::vec3 pt) const {
    if (!m_uv_set) {
        return glm::vec2(0.0f);
    }
    const glm::vec3 w = Barycentric(pt);
    return w.x * m_uv_a + w.y * m_uv_b + w.z * m_uv_c;
}

glm::vec3 Triangle::GenerateNormal(glm::vec3 pt) const {
    if (!m_nor_set) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 w = Barycentric(pt);
    return w.x * m_nor_a + w.y * m_nor_b + w.z * m_nor_c;
}

// The handedness in w is blended too, so between corners with 1 and -1 it can be any value in that
// range, even 0.
glm::vec4 Triangle::GenerateTangent(glm::vec3 pt) const {
    if (!m_tan_set) {
        return glm::vec4(0.0f);
    }
    const glm::vec3 w = Barycentric(pt);
    return w.x * m_tan_a + w.y * m_tan_b + w.z * m_tan_c;
}

// Without both normals and texture coordinates, the stored tangents and m_tan_set stay as they
// were.
void Triangle::ComputeTangents() {
    if (!m_nor_set || !m_uv_set) {
        return;
    }
    glm::vec3 sdir;
    glm::vec3 tdir;
    // If the texture coordinates have no area, both directions are zero and each corner gets some
    // perpendicular to its normal, with w = 1.
    detail::TextureDirections(m_pos_a, m_pos_b, m_pos_c, m_uv_a, m_uv_b, m_uv_c, sdir, tdir);
    // A cap's corners all share one normal: the same inputs give the same tangent.
    m_tan_a = detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_a), sdir, tdir);
    m_tan_b = m_nor_b == m_nor_a ? m_tan_a
                                 : detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_b), sdir, tdir);
    m_tan_c = m_nor_c == m_nor_b ? m_tan_b
                                 : detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_c), sdir, tdir);
    m_tan_set = true;
}

bool Triangle::Split(const Plane& pl, IntersectionResult& result) const {
    Intersector::Intersect(pl, *this, result);
    return result.isValid();
}

// The scalar triple product: (1,0,0), (0,1,0), (0,0,1) gives 1, and swapping two corners flips the
// sign.
float Triangle::SignedSquare(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return glm::dot(a, glm::cross(b, c));
}

bool Triangle::IsCW() const {
    // denorm_min is the smallest positive float, so zero and NaN both give false.
    return SignedSquare(m_pos_a, m_pos_b, m_pos_c) >= std::numeric_limits<float>::denorm_min();
}

}  // namespace Kerfline
