// Separating-axis tests: oriented boxes after Gottschalk, boxes against triangles after Akenine-Möller.
#include "OverlapTests.h"

#include <cmath>

namespace engine::physics_detail {

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    // Nearly parallel edges make cross-product axes vanish; the epsilon keeps them from
    // separating boxes that touch.
    constexpr float kParallel = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]) + kParallel;
        }
    }
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vector3& ea = a.half;
    const Vector3& eb = b.half;

    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb + kTouchSlop) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > ra + eb[j] + kTouchSlop) return false;
    }
    // The nine axes a_i x b_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float proj = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            // The axis is not unit: its length is the sine of the angle between the edges.
            const float slop = kTouchSlop * std::sqrt(std::fmax(0.0f, 1.0f - r[i][j] * r[i][j]));
            if (std::fabs(proj) > ra + rb + slop) return false;
        }
    }
    return true;
}

namespace {

// True when the triangle's projection on `axis` lies apart from the box's.
bool SeparatedOn(const Vector3& axis, const Vector3& half, const Vector3& v0, const Vector3& v1,
                 const Vector3& v2) {
    const float length2 = glm::dot(axis, axis);
    if (length2 < 1e-12f) return false;  // parallel edges: the other axes decide
    const float p0 = glm::dot(v0, axis), p1 = glm::dot(v1, axis), p2 = glm::dot(v2, axis);
    const float radius = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    const float slop = kTouchSlop * std::sqrt(length2);
    const float lo = std::fmin(p0, std::fmin(p1, p2));
    const float hi = std::fmax(p0, std::fmax(p1, p2));
    return lo > radius + slop || hi < -radius - slop;
}

}  // namespace

bool BoxOverlapsTriangle(const Vector3& half, const Vector3& v0, const Vector3& v1, const Vector3& v2) {
    // The box's face normals.
    for (int k = 0; k < 3; ++k) {
        const float lo = std::fmin(v0[k], std::fmin(v1[k], v2[k]));
        const float hi = std::fmax(v0[k], std::fmax(v1[k], v2[k]));
        if (lo > half[k] + kTouchSlop || hi < -half[k] - kTouchSlop) return false;
    }
    const Vector3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    // The triangle's plane.
    if (SeparatedOn(glm::cross(edges[0], edges[1]), half, v0, v1, v2)) return false;
    // Each triangle edge crossed with each box axis.
    for (const Vector3& e : edges) {
        if (SeparatedOn(Vector3(0, -e.z, e.y), half, v0, v1, v2)) return false;
        if (SeparatedOn(Vector3(e.z, 0, -e.x), half, v0, v1, v2)) return false;
        if (SeparatedOn(Vector3(-e.y, e.x, 0), half, v0, v1, v2)) return false;
    }
    return true;
}

}  // namespace engine::physics_detail
