#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Kerfline {

class Plane;
class IntersectionResult;

// A triangle with optional per-corner attributes. Corner order is the winding; an attribute whose
// flag is clear is zero and never read as data.
class Triangle {
public:
    Triangle() = default;
    Triangle(glm::vec3 posA, glm::vec3 posB, glm::vec3 posC) : m_pos_a(posA), m_pos_b(posB), m_pos_c(posC) {}

    glm::vec3 positionA() const { return m_pos_a; }
    glm::vec3 positionB() const { return m_pos_b; }
    glm::vec3 positionC() const { return m_pos_c; }

    bool hasUV() const { return m_uv_set; }
    glm::vec2 uvA() const { return m_uv_a; }
    glm::vec2 uvB() const { return m_uv_b; }
    glm::vec2 uvC() const { return m_uv_c; }

    bool hasNormal() const { return m_nor_set; }
    glm::vec3 normalA() const { return m_nor_a; }
    glm::vec3 normalB() const { return m_nor_b; }
    glm::vec3 normalC() const { return m_nor_c; }

    bool hasTangent() const { return m_tan_set; }
    glm::vec4 tangentA() const { return m_tan_a; }
    glm::vec4 tangentB() const { return m_tan_b; }
    glm::vec4 tangentC() const { return m_tan_c; }

    void SetUV(glm::vec2 uvA, glm::vec2 uvB, glm::vec2 uvC) {
        m_uv_a = uvA;
        m_uv_b = uvB;
        m_uv_c = uvC;
        m_uv_set = true;
    }
    void SetNormal(glm::vec3 norA, glm::vec3 norB, glm::vec3 norC) {
        m_nor_a = norA;
        m_nor_b = norB;
        m_nor_c = norC;
        m_nor_set = true;
    }
    void SetTangent(glm::vec4 tanA, glm::vec4 tanB, glm::vec4 tanC) {
        m_tan_a = tanA;
        m_tan_b = tanB;
        m_tan_c = tanC;
        m_tan_set = true;
    }

    // Weights (u, v, w) of corners a, b, c; p need not lie inside. A triangle without area has no
    // plane to measure in, so its weights are taken along its longest edge instead.
    glm::vec3 Barycentric(glm::vec3 p) const;

    // Interpolated attributes (not renormalised); zero when the triangle lacks the attribute.
    glm::vec2 GenerateUV(glm::vec3 pt) const;
    glm::vec3 GenerateNormal(glm::vec3 pt) const;
    glm::vec4 GenerateTangent(glm::vec3 pt) const;

    // Tangents from positions, texture coordinates and normals; needs both of the latter.
    void ComputeTangents();

    bool Split(const Plane& pl, IntersectionResult& result) const;

    // a · (b × c)
    static float SignedSquare(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    bool IsCW() const;

private:
    glm::vec3 m_pos_a{0.0f};
    glm::vec3 m_pos_b{0.0f};
    glm::vec3 m_pos_c{0.0f};

    bool m_uv_set = false;
    glm::vec2 m_uv_a{0.0f};
    glm::vec2 m_uv_b{0.0f};
    glm::vec2 m_uv_c{0.0f};

    bool m_nor_set = false;
    glm::vec3 m_nor_a{0.0f};
    glm::vec3 m_nor_b{0.0f};
    glm::vec3 m_nor_c{0.0f};

    bool m_tan_set = false;
    glm::vec4 m_tan_a{0.0f};
    glm::vec4 m_tan_b{0.0f};
    glm::vec4 m_tan_c{0.0f};
};

}  // namespace Kerfline
