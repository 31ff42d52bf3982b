/*
 * Derives clip planes from sums and differences of matrix rows, gathered across glm's columns, and
 * tests boxes against them.
 */
#include "render/Frustum.h"

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = row3 + row0;
    planes[1] = row3 - row0;
    planes[2] = row3 + row1;
    planes[3] = row3 - row1;
    planes[4] = row3 + row2;
    planes[5] = row3 - row2;
}

bool Frustum::Outside(const Bounds& b) const {
    for (const Vector4& p : planes) {
        // Tests the corner farthest along the normal; only the sign matters, so the planes need no
        // normalizing.
        const Vector3 n(p);
        if (glm::dot(n, b.center) + glm::dot(glm::abs(n), b.extents) + p.w < 0) return true;
    }
    return false;
}

}  // namespace engine
