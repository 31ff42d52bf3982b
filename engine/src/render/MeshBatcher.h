#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/mesh/Mesh.h"
#include "render/MaterialBinder.h"
#include "render/MeshCache.h"
#include "render/PackedVertex.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"

namespace engine {

class Material;

// Sub-meshes of meshes this small, with an opaque material, are drawn in batches: their vertices
// moved to world space on the CPU and joined per material, one draw call a batch. A batch is sent
// again only when one of its members moved or changed.
inline constexpr int kBatchVertexLimit = 300;

// The batches of one camera's small opaque sub-meshes, one per material, in the order their
// materials were first met. Needs a current GL context for its whole life.
class MeshBatcher {
public:
    explicit MeshBatcher(RenderStats& stats) : stats_(stats) {}
    ~MeshBatcher();
    MeshBatcher(const MeshBatcher&) = delete;
    MeshBatcher& operator=(const MeshBatcher&) = delete;

    // Empties every batch for the next camera; each keeps its buffers and what they were built from.
    void Begin() { batchesInUse_ = 0; }
    // `mesh` is read when the batch is drawn, within the frame.
    void Add(const Material* material, const Mesh& mesh, const GpuMesh& gpu, const Matrix4x4& model,
             std::size_t subMesh);
    // Draws every batch with the lit program, rebuilding those whose members changed.
    void Draw(const ShaderProgram& lit, MaterialBinder& materials);

private:
    struct Member {
        const Mesh* mesh;              // read while rebuilding, within the frame
        std::uint64_t meshGeneration;  // which mesh, even if a new one takes a freed one's address
        std::uint64_t version;
        Matrix4x4 model;
        std::size_t subMesh;
        bool operator==(const Member& o) const {
            return meshGeneration == o.meshGeneration && version == o.version && subMesh == o.subMesh &&
                   model == o.model;
        }
    };
    struct Batch {
        const Material* material = nullptr;
        std::vector<Member> members, previous;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        std::size_t vertexBytes = 0, indexBytes = 0;
        GLsizei indexCount = 0;
    };

    Batch& BatchFor(const Material* material);
    void Rebuild(Batch& batch);
    void JoinMembers(const Batch& batch);
    void Send(Batch& batch);

    RenderStats& stats_;
    std::vector<Batch> batches_;
    std::size_t batchesInUse_ = 0;
    std::vector<PackedVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace engine
