/*
 * Holds triangle meshes as parallel per-vertex arrays plus one index list per sub-mesh. Geometry
 * is added first; Finish then derives normals, tangents and the normal offsets of blend shapes, in
 * that order, since later steps read the results of earlier ones. Smooth groups decide the
 * shading: vertices of one group share a single normal, even where they are separate vertices for
 * the sake of their UVs. Adding geometry after Finish leaves the derived data out of date.
 */
#include "contentgen/Mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lather::contentgen {

uint32_t Mesh::AddVertex(const glm::vec3& position, const glm::vec2& uv, int smoothGroup) {
    positions.push_back(position);
    uvs.push_back(uv);
    // A negative group asks for a fresh one, so the vertex shares its normal with no other.
    smoothGroups.push_back(smoothGroup >= 0 ? smoothGroup : NewSmoothGroup());
    return static_cast<uint32_t>(positions.size() - 1);
}

int Mesh::EnsureSubMesh(int index, const std::string& name) {
    // Growing may also create unnamed sub-meshes in between. The index must not be negative.
    if (static_cast<int>(subMeshes.size()) <= index) subMeshes.resize(static_cast<size_t>(index) + 1);
    // An empty name keeps the present one; any other name replaces it.
    if (!name.empty()) subMeshes[static_cast<size_t>(index)].name = name;
    return index;
}

void Mesh::AddTriangle(int subMesh, uint32_t a, uint32_t b, uint32_t c) {
    EnsureSubMesh(subMesh);
    auto& idx = subMeshes[static_cast<size_t>(subMesh)].indices;
    idx.push_back(a);
    idx.push_back(b);
    idx.push_back(c);
}

void Mesh::AddTriangleFacing(int subMesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // Reverses the winding if the face looks away from outward. At exactly zero, as for a triangle
    // without area, the given order stands.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    AddTriangle(subMesh, a, b, c);
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const SubMesh& s : subMeshes) n += s.indices.size() / 3;
    return n;
}

Bounds Mesh::ComputeBounds() const {
    Bounds b;
    // Without vertices the result is a default Bounds, so callers that divide by its size need a
    // mesh with content.
    if (positions.empty()) return b;
    b.min = b.max = positions[0];
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

namespace {

// Takes the positions separately so that Finish can reuse the triangles and groups for a blended
// shape.
std::vector<glm::vec3> SmoothedNormals(const Mesh& mesh, const std::vector<glm::vec3>& positions) {
    std::unordered_map<int, glm::vec3> groupSum;
    for (const SubMesh& sub : mesh.subMeshes) {
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const uint32_t idx[3] = {sub.indices[t], sub.indices[t + 1], sub.indices[t + 2]};
            const glm::vec3 faceCross =
                glm::cross(positions[idx[1]] - positions[idx[0]], positions[idx[2]] - positions[idx[0]]);
            const float len = glm::length(faceCross);
            // Triangles without area have no direction, and dividing by their length would spread
            // NaN through the group.
            if (len <= 1e-12f) continue;
            const glm::vec3 faceNormal = faceCross / len;
            for (int k = 0; k < 3; ++k) {
                const glm::vec3 e1 = positions[idx[(k + 1) % 3]] - positions[idx[k]];
                const glm::vec3 e2 = positions[idx[(k + 2) % 3]] - positions[idx[k]];
                const float l1 = glm::length(e1), l2 = glm::length(e2);
                if (l1 <= 1e-12f || l2 <= 1e-12f) continue;
                const float angle = std::acos(std::clamp(glm::dot(e1, e2) / (l1 * l2), -1.0f, 1.0f));
                // Weighting by the corner's angle makes the result independent of how a flat face
                // is cut: a square's corner counts 90 degrees, whether whole or as two triangles
                // of 45.
                groupSum[mesh.smoothGroups[idx[k]]] += faceNormal * angle;
            }
        }
    }
    // Up is the fallback for vertices in no triangle and for groups whose faces cancel out.
    std::vector<glm::vec3> normals(positions.size(), glm::vec3(0, 1, 0));
    for (size_t v = 0; v < positions.size(); ++v) {
        const auto it = groupSum.find(mesh.smoothGroups[v]);
        if (it != groupSum.end() && glm::length(it->second) > 1e-12f) normals[v] = glm::normalize(it->second);
    }
    return normals;
}

}  // namespace

void Mesh::ComputeNormals() {
    // If the groups don't match the vertices in number, they are all replaced, one per vertex.
    // Smoothing then remains just between triangles that share an index.
    if (smoothGroups.size() != positions.size()) {
        smoothGroups.resize(positions.size());
        for (size_t i = 0; i < smoothGroups.size(); ++i) smoothGroups[i] = static_cast<int>(i) + 1000000;
    }
    normals = SmoothedNormals(*this, positions);
}

// Needs current normals and one UV per vertex.
void Mesh::ComputeTangents() {
    std::vector<glm::vec3> tan(positions.size(), glm::vec3(0)), bitan(positions.size(), glm::vec3(0));
    for (const SubMesh& sub : subMeshes) {
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const uint32_t a = sub.indices[t], b = sub.indices[t + 1], c = sub.indices[t + 2];
            const glm::vec3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
            const glm::vec2 d1 = uvs[b] - uvs[a], d2 = uvs[c] - uvs[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // The UV triangle has no area, so it gives no direction for the texture axes.
            if (std::fabs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            // Solves for the movement in space per unit of u. If one edge is (1, 0, 0) with UV
            // step (2, 0) and the other has UV step (0, 1), the result is (0.5, 0, 0).
            const glm::vec3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            const glm::vec3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t v : {a, b, c}) {
                tan[v] += sdir;
                bitan[v] += tdir;
            }
        }
    }
    tangents.assign(positions.size(), glm::vec4(1, 0, 0, 1));
    for (size_t v = 0; v < positions.size(); ++v) {
        const glm::vec3 n = normals[v];
        // Removes the part along the normal, so the tangent lies in the surface.
        glm::vec3 t = tan[v] - n * glm::dot(n, tan[v]);
        if (glm::length(t) < 1e-8f) {
            // No usable UV gradient: any unit vector perpendicular to the normal.
            const glm::vec3 axis = std::fabs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            t = glm::cross(axis, n);
        }
        t = glm::normalize(t);
        // The sign tells whether the texture is mirrored, so that the bitangent can be rebuilt
        // from normal and tangent.
        const float w = glm::dot(glm::cross(n, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = glm::vec4(t, w);
    }
}

void Mesh::Finish() {
    ComputeNormals();
    ComputeTangents();
    for (MorphTarget& target : morphTargets) {
        std::vector<glm::vec3> moved = positions;
        // A target needs an offset for each vertex, or this reads past its end.
        for (size_t i = 0; i < moved.size(); ++i) moved[i] += target.positionDeltas[i];
        const std::vector<glm::vec3> movedNormals = SmoothedNormals(*this, moved);
        target.normalDeltas.resize(positions.size());
        for (size_t i = 0; i < moved.size(); ++i) target.normalDeltas[i] = movedNormals[i] - normals[i];
    }
}

void Mesh::Transform(const glm::mat4& m) {
    const glm::mat3 linear(m);
    // The inverse transpose keeps normals perpendicular under uneven scaling. It requires an
    // invertible matrix, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (glm::vec3& p : positions) p = glm::vec3(m * glm::vec4(p, 1.0f));
    for (glm::vec3& n : normals) n = glm::normalize(normalMatrix * n);
    for (glm::vec4& t : tangents) t = glm::vec4(glm::normalize(linear * glm::vec3(t)), t.w);
    for (MorphTarget& target : morphTargets) {
        // Offsets are differences between points, so the translation must not be applied to them.
        for (glm::vec3& d : target.positionDeltas) d = linear * d;
        for (glm::vec3& d : target.normalDeltas) d = normalMatrix * d;
    }
    // A mirroring matrix turns triangles inside out; swapping two corners restores the outward
    // side, and the tangent sign flips to match.
    if (glm::determinant(linear) < 0.0f) {
        for (SubMesh& s : subMeshes) {
            for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
                std::swap(s.indices[t + 1], s.indices[t + 2]);
        }
        for (glm::vec4& t : tangents) t.w = -t.w;
    }
}

// The other mesh must not be this one, because the loop's limit would grow as it runs. Its blend
// shapes are not taken over.
void Mesh::Append(const Mesh& other, const std::vector<int>& subMeshMap) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const int groupBase = nextSmoothGroup_;
    int maxGroup = 0;
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(other.positions[i]);
        uvs.push_back(other.uvs[i]);
        const int g = i < other.smoothGroups.size() ? other.smoothGroups[i] : static_cast<int>(i);
        // Shifts the groups past those in use here so that separate parts don't smooth into each
        // other: with a base of 5, groups 0 to 3 become 5 to 8 and the next free one is 9.
        smoothGroups.push_back(groupBase + g);
        maxGroup = std::max(maxGroup, g);
        // Copied only if present, so both meshes should be finished or both unfinished; otherwise
        // normals no longer line up with positions.
        if (i < other.normals.size()) normals.push_back(other.normals[i]);
        if (i < other.tangents.size()) tangents.push_back(other.tangents[i]);
    }
    nextSmoothGroup_ = groupBase + maxGroup + 1;
    for (size_t s = 0; s < other.subMeshes.size(); ++s) {
        // Sub-meshes beyond the end of the map keep their own number.
        const int target = s < subMeshMap.size() ? subMeshMap[s] : static_cast<int>(s);
        EnsureSubMesh(target, other.subMeshes[s].name);
        for (uint32_t idx : other.subMeshes[s].indices)
            subMeshes[static_cast<size_t>(target)].indices.push_back(base + idx);
    }
    for (MorphTarget& target : morphTargets) {
        // Zero offsets keep the added vertices still when the existing shapes are blended in.
        target.positionDeltas.resize(positions.size(), glm::vec3(0));
        target.normalDeltas.resize(positions.size(), glm::vec3(0));
    }
}

// Rebuilds the mesh with three vertices of its own per triangle, joined in one group, which gives
// the face a single flat normal. Sub-mesh numbers and names survive, but normals, tangents and
// blend shapes are lost, so Finish must be called again.
void Mesh::MakeFaceted() {
    Mesh flat;
    for (size_t s = 0; s < subMeshes.size(); ++s) {
        flat.EnsureSubMesh(static_cast<int>(s), subMeshes[s].name);
        const auto& idx = subMeshes[s].indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const int group = flat.NewSmoothGroup();
            const uint32_t a = flat.AddVertex(positions[idx[t]], uvs[idx[t]], group);
            const uint32_t b = flat.AddVertex(positions[idx[t + 1]], uvs[idx[t + 1]], group);
            const uint32_t c = flat.AddVertex(positions[idx[t + 2]], uvs[idx[t + 2]], group);
            flat.AddTriangle(static_cast<int>(s), a, b, c);
        }
    }
    *this = std::move(flat);
}

}  // namespace lather::contentgen
