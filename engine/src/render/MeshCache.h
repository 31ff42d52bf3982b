#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/mesh/Mesh.h"
#include "render/RenderStats.h"

namespace engine {

// What the GPU side knows of one mesh: whether its current version may be drawn, its checked bounds
// and, once uploaded, buffers of its own.
struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t version = 0;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::size_t vertexBytes = 0, indexBytes = 0;
    std::vector<std::pair<std::size_t, GLsizei>> subMeshes;  // byte offset, index count
    Bounds bounds;                                           // local, from the checked positions
    bool valid = false;
    bool uploaded = false;  // has buffers holding this version
    std::uint64_t generation = 0;
};

// The meshes the frames draw, checked once per version and uploaded only when drawn on their own.
// Needs a current GL context for its whole life.
class MeshCache {
public:
    explicit MeshCache(RenderStats& stats) : stats_(stats) {}
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Checks a mesh (once per version) without giving it buffers of its own; null when it cannot be
    // drawn, which is logged once per version naming `owner`.
    const GpuMesh* Inspect(const MeshPtr& mesh, const std::string& owner);
    // Inspect, then buffers holding the mesh's current version.
    const GpuMesh* Upload(const MeshPtr& mesh, const std::string& owner);
    // Frees the buffers of meshes nobody holds any more.
    void ForgetDead();

private:
    void WriteVertices(const Mesh& mesh, GpuMesh& gpu);
    void WriteIndices(const Mesh& mesh, GpuMesh& gpu);

    RenderStats& stats_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::uint64_t generations_ = 0;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
