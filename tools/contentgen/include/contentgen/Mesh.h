#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace lather::contentgen {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Size() const { return max - min; }
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
};

struct SubMesh {
    std::string name;               // the material slot's role, e.g. "surface", "inner"
    std::vector<uint32_t> indices;  // triangles, front face toward (b - a) x (c - a)
};

// A blend shape: per-vertex offsets added with the shape's weight.
struct MorphTarget {
    std::string name;
    std::vector<glm::vec3> positionDeltas;
    std::vector<glm::vec3> normalDeltas;
};

// Plain mesh data as the engine keeps it: one vertex array, one index list per sub-mesh.
// Coordinates are the game's world convention: x right, y up, z forward, left-handed.
class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;  // xyz tangent, w = +-1 handedness of the bitangent
    std::vector<glm::vec2> uvs;
    // Build-time only: vertices with the same group share one smoothed normal (UV seams), different
    // groups keep hard edges even where positions coincide.
    std::vector<int> smoothGroups;
    std::vector<SubMesh> subMeshes;
    std::vector<MorphTarget> morphTargets;

    uint32_t AddVertex(const glm::vec3& position, const glm::vec2& uv, int smoothGroup = -1);
    int NewSmoothGroup() { return nextSmoothGroup_++; }
    // Adds a triangle, flipping its winding if needed so that its front faces `outward`.
    void AddTriangleFacing(int subMesh, uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward);
    void AddTriangle(int subMesh, uint32_t a, uint32_t b, uint32_t c);
    int EnsureSubMesh(int index, const std::string& name = "");

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const;
    Bounds ComputeBounds() const;

    // Area-and-angle weighted normals, shared within each smooth group.
    void ComputeNormals();
    // Per-vertex tangents from the UV gradients, orthogonalized against the normals.
    void ComputeTangents();
    // Recomputes normals and tangents, and normal deltas of every morph target from its positions.
    void Finish();

    // Applies a transform to positions, normals, tangents and morph deltas; a mirroring transform also
    // flips the winding so the front faces stay outward.
    void Transform(const glm::mat4& m);
    // Appends `other`, mapping its sub-mesh i to `subMeshMap[i]` (or i when the map is short).
    void Append(const Mesh& other, const std::vector<int>& subMeshMap = {});
    // Gives every triangle its own vertices so that normals are per face (faceted gems).
    void MakeFaceted();

private:
    int nextSmoothGroup_ = 0;
};

}  // namespace lather::contentgen
