// Barycentric weights by projected areas (Ericson, Real-Time Collision Detection 3.4) and
// per-triangle tangents from texture coordinates (Lengyel's method).
#include "kerfline/Triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "TangentFrame.h"
#include "VectorMath.h"
#include "kerfline/IntersectionResult.h"
#include "kerfline/Intersector.h"

namespace Kerfline {
namespace {

float LengthSq(glm::vec3 v) { return glm::dot(v, v); }

}  // namespace

glm::vec3 Triangle::Barycentric(glm::vec3 p) const {
    const glm::vec3 a = m_pos_a;
    const glm::vec3 b = m_pos_b;
    const glm::vec3 c = m_pos_c;
    const glm::vec3 m = glm::cross(b - a, c - a);
    const float x = std::abs(m.x);
    const float y = std::abs(m.y);
    const float z = std::abs(m.z);

    float nu;
    float nv;
    float ood;
    if (x >= y && x >= z) {
        nu = Intersector::TriArea2D(p.y, p.z, b.y, b.z, c.y, c.z);
        nv = Intersector::TriArea2D(p.y, p.z, c.y, c.z, a.y, a.z);
        ood = 1.0f / m.x;
    } else if (y >= x && y >= z) {
        nu = Intersector::TriArea2D(p.x, p.z, b.x, b.z, c.x, c.z);
        nv = Intersector::TriArea2D(p.x, p.z, c.x, c.z, a.x, a.z);
        ood = 1.0f / -m.y;
    } else {
        nu = Intersector::TriArea2D(p.x, p.y, b.x, b.y, c.x, c.y);
        nv = Intersector::TriArea2D(p.x, p.y, c.x, c.y, a.x, a.y);
        ood = 1.0f / m.z;
    }
    const float u = nu * ood;
    const float v = nv * ood;
    if (detail::IsFinite(u) && detail::IsFinite(v)) {
        return {u, v, 1.0f - u - v};
    }

    // No area, so no plane: weigh p along the longest edge (a sliver's corners lie on it).
    const float ab = LengthSq(b - a);
    const float bc = LengthSq(c - b);
    const float ca = LengthSq(a - c);
    auto along = [&p](glm::vec3 from, glm::vec3 to, float lengthSq) {
        const float t = glm::dot(p - from, to - from) / lengthSq;
        return lengthSq > 0.0f && std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    };
    if (ab >= bc && ab >= ca) {
        const float t = along(a, b, ab);
        return {1.0f - t, t, 0.0f};
    }
    if (bc >= ca) {
        const float t = along(b, c, bc);
        return {0.0f, 1.0f - t, t};
    }
    const float t = along(c, a, ca);
    return {t, 0.0f, 1.0f - t};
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

glm::vec4 Triangle::GenerateTangent(glm::vec3 pt) const {
    if (!m_tan_set) {
        return glm::vec4(0.0f);
    }
    const glm::vec3 w = Barycentric(pt);
    return w.x * m_tan_a + w.y * m_tan_b + w.z * m_tan_c;
}

void Triangle::ComputeTangents() {
    if (!m_nor_set || !m_uv_set) {
        return;
    }
    glm::vec3 sdir;
    glm::vec3 tdir;
    detail::TextureDirections(m_pos_a, m_pos_b, m_pos_c, m_uv_a, m_uv_b, m_uv_c, sdir, tdir);
    // A cap's corners all share one normal: the same inputs give the same tangent.
    m_tan_a = detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_a), sdir, tdir);
    m_tan_b = m_nor_b == m_nor_a ? m_tan_a : detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_b), sdir, tdir);
    m_tan_c = m_nor_c == m_nor_b ? m_tan_b : detail::TangentAtUnitNormal(detail::NormalizedFinite(m_nor_c), sdir, tdir);
    m_tan_set = true;
}

bool Triangle::Split(const Plane& pl, IntersectionResult& result) const {
    Intersector::Intersect(pl, *this, result);
    return result.isValid();
}

float Triangle::SignedSquare(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::dot(a, glm::cross(b, c)); }

bool Triangle::IsCW() const {
    return SignedSquare(m_pos_a, m_pos_b, m_pos_c) >= std::numeric_limits<float>::denorm_min();
}

}  // namespace Kerfline
