/*
 * Rotation, matrix, interpolation and bounding-box helpers. Euler angles are in degrees and go
 * through the fixed order y * x * z both ways, so the two conversions have to change together.
 */
#include "engine/math/Math.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

// The axis may have any length except zero, which cannot be normalised.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quaternion EulerToQuaternion(const Vector3& e) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
}

namespace {
float To360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0 to stay in
    // range.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& rotation) {
    // Decompose R = Ry * Rx * Rz from the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[col][row].
    const float r12 = m[2][1];  // row 1, col 2
    // Rounding can push the value just past 1, where asin would give NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.2 degrees of pitch, y and z turn about nearly the same axis and only their
    // combination is known. Angles (90, 30, 10) come back as (90, 20, 0).
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {To360(x * kRad2Deg), To360(y * kRad2Deg), To360(z * kRad2Deg)};
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps acos in its range. A
    // dot of 0.7071 gives 2 * 45 = 90 degrees.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
    // applies before rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }
void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}
bool Bounds::Contains(const Vector3& p) const {
    const Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    const Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e{0};
    for (int axis = 0; axis < 3; ++axis) {
        // Absolute values give the furthest reach on each axis without visiting eight corners.
        // Half extents of 1 turned 45 degrees about y become about 1.41 in x and z.
        e[axis] = std::abs(m[0][axis]) * extents.x + std::abs(m[1][axis]) * extents.y +
                  std::abs(m[2][axis]) * extents.z;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

std::string ToString(const Vector3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace engine
