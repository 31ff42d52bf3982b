/*
 * Queries, derived data and consistency checks for a mesh whose vertex attributes are parallel
 * arrays and whose sub-meshes are index lists, three indices to a triangle. Bounds and normals do
 * not follow edits by themselves: the Recalculate methods have to run after vertices change.
 * IsValid tells whether arrays and indices fit together.
 */
#include "engine/mesh/Mesh.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

std::size_t Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (const auto& s : subMeshes) n += s.size() / 3;
    return n;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<std::uint32_t> kNone;
    if (subMesh < 0 || subMesh >= subMeshCount()) return kNone;
    return subMeshes[static_cast<std::size_t>(subMesh)];
}

int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i) {
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    }
    // -1 means no such shape; with duplicate names the first one wins.
    return -1;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starts from a real vertex, not zero, so the box does not stretch to the origin.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

// Indices are used unchecked and have to be below the vertex count, which IsValid can confirm
// first.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (const auto& sub : subMeshes) {
        for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
            const Vector3& a = vertices[sub[i]];
            const Vector3& b = vertices[sub[i + 1]];
            const Vector3& c = vertices[sub[i + 2]];
            // The length is twice the triangle's area, so larger triangles weigh more in the sum.
            // Corners (0,0,0), (1,1,0), (1,0,0) give (0,0,-1): outward is the side from which they
            // run clockwise.
            const Vector3 n = glm::cross(b - a, c - a);
            normals[sub[i]] += n;
            normals[sub[i + 1]] += n;
            normals[sub[i + 2]] += n;
        }
    }
    for (Vector3& n : normals) {
        const float len = glm::length(n);
        // Vertices without a triangle, or whose normals cancel out, get straight up instead of a
        // division by zero.
        n = len > 0 ? n / len : Vector3(0, 1, 0);
    }
    MarkChanged();
}

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    normals.clear();
    tangents.clear();
    colors.clear();
    subMeshes.clear();
    blendShapes.clear();
    bounds_ = Bounds();
    MarkChanged();
}

// Reports the first problem only, and why may be null. Empty uv, normal and tangent arrays pass as
// absent, but a blend shape needs a delta for each vertex.
bool Mesh::IsValid(std::string* why) const {
    auto fail = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    const std::size_t n = vertices.size();
    if (!uv.empty() && uv.size() != n) return fail(fmt::format("{} uvs for {} vertices", uv.size(), n));
    if (!normals.empty() && normals.size() != n)
        return fail(fmt::format("{} normals for {} vertices", normals.size(), n));
    if (!tangents.empty() && tangents.size() != n) {
        return fail(fmt::format("{} tangents for {} vertices", tangents.size(), n));
    }
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        if (subMeshes[s].size() % 3 != 0)
            return fail(fmt::format("sub-mesh {} has {} indices", s, subMeshes[s].size()));
        for (std::uint32_t i : subMeshes[s]) {
            if (i >= n) return fail(fmt::format("sub-mesh {} refers to vertex {} of {}", s, i, n));
        }
    }
    for (const auto& shape : blendShapes) {
        if (shape.deltaPositions.size() != n)
            return fail(fmt::format("blend shape '{}' has the wrong size", shape.name));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& v = vertices[i];
        // A NaN or infinite position would otherwise spread into the bounds and normals computed
        // from it.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fail(fmt::format("vertex {} is at ({}, {}, {}), not a finite position", i, v.x, v.y, v.z));
    }
    return true;
}

}  // namespace engine
