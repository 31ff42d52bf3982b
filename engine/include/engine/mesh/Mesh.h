#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// A blend shape: per-vertex offsets reached at weight 100.
struct BlendShape {
    std::string name;
    std::vector<Vector3> deltaPositions;
    std::vector<Vector3> deltaNormals;
    std::vector<Vector4> deltaTangents;
};

// Plain triangle-mesh data: one vertex list and any number of sub-meshes (one per material),
// each a list of 32-bit indices, three per triangle. Attributes other than positions may be empty.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;
    std::vector<Vector4> tangents;
    std::vector<Color> colors;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    std::vector<BlendShape> blendShapes;

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    std::size_t TriangleCount() const;
    const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
    int GetBlendShapeIndex(const std::string& shapeName) const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear();
    // Every index within the vertex list, every attribute list empty or as long as the vertices.
    bool IsValid(std::string* why = nullptr) const;

    // Changes whenever MarkChanged is called: renderers upload only meshes whose version moved.
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
