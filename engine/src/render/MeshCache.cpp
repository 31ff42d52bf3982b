/*
 * Keeps one record per mesh: whether its current version can be drawn, its bounds and, on request,
 * GL buffers holding it. Inspect does the checking once per version; Upload goes through Inspect
 * first and fills the buffers only if they do not hold that version yet. Records are keyed by the
 * mesh's address, and a weak pointer tells whether it is still the same mesh. WriteVertices and
 * WriteIndices share one scratch buffer, so each hands its data to GL before the other overwrites
 * it.
 */
#include "render/MeshCache.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "render/PackedVertex.h"

namespace engine {
namespace {

// The box of the positions themselves: a mesh edited in place keeps its old bounds until
// RecalculateBounds, and culling by those would lose what moved out of them.
Bounds PositionBounds(const Mesh& mesh) {
    // Without a first position there is nothing to start the box from.
    if (mesh.vertices.empty()) return mesh.bounds();
    Vector3 lo = mesh.vertices[0], hi = mesh.vertices[0];
    for (const Vector3& p : mesh.vertices) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, m] : meshes_) DeletePackedVertexArray(m.vao, m.vertexBuffer, m.indexBuffer);
}

const GpuMesh* MeshCache::Inspect(const MeshPtr& meshPtr, const std::string& owner) {
    const Mesh& mesh = *meshPtr;
    // Makes an empty record on first sight. References into an unordered_map survive later
    // insertions, so a returned pointer holds until ForgetDead erases its record.
    GpuMesh& gpu = meshes_[&mesh];
    // A freed mesh's address can come back for a new one: only the same live mesh may reuse buffers.
    if (gpu.owner.lock() != meshPtr) {
        gpu.owner = meshPtr;
        gpu.version = 0;
        // The record's GL buffers stay and are refilled; the new generation tells MeshBatcher that
        // this address now means another mesh.
        gpu.generation = ++generations_;
    }
    if (gpu.version == mesh.version()) return gpu.valid ? &gpu : nullptr;
    // Stored before the check, so a mesh that fails it returns early next time instead of being
    // checked and logged again.
    gpu.version = mesh.version();
    std::string why;
    gpu.valid = mesh.IsValid(&why);
    if (!gpu.valid) {
        Log::Error("The mesh '{}' of '{}' cannot be drawn: {}", mesh.name, owner, why);
        return nullptr;
    }
    // Any buffers still hold the previous version; this makes the next Upload rewrite them.
    gpu.uploaded = false;
    gpu.bounds = PositionBounds(mesh);
    return &gpu;
}

const GpuMesh* MeshCache::Upload(const MeshPtr& meshPtr, const std::string& owner) {
    const GpuMesh* inspected = Inspect(meshPtr, owner);
    if (!inspected || inspected->uploaded) return inspected;
    const Mesh& mesh = *meshPtr;
    // The same record Inspect returned, now open to changes.
    GpuMesh& gpu = meshes_[&mesh];
    gpu.uploaded = true;
    ++stats_.meshUploads;
    // Leaves both buffers bound, which the two writers below rely on.
    BindPackedVertexArray(gpu.vao, gpu.vertexBuffer, gpu.indexBuffer);
    WriteVertices(mesh, gpu);
    WriteIndices(mesh, gpu);
    glBindVertexArray(0);
    return &gpu;
}

void MeshCache::WriteVertices(const Mesh& mesh, GpuMesh& gpu) {
    const std::size_t n = mesh.vertices.size();
    const std::size_t vertexBytes = n * sizeof(PackedVertex);
    scratch_.resize(vertexBytes);
    auto* out = reinterpret_cast<PackedVertex*>(scratch_.data());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 normal = mesh.normals.empty() ? Vector3(0) : mesh.normals[i];
        out[i] = PackVertex(mesh, i, mesh.vertices[i], normal);
    }
    // Storage is replaced only when it is too small; otherwise the start of the existing buffer is
    // overwritten.
    if (vertexBytes > gpu.vertexBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), scratch_.data(), GL_DYNAMIC_DRAW);
        gpu.vertexBytes = vertexBytes;
    } else if (vertexBytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), scratch_.data());
    }
}

// Every sub-mesh's indices one after another in one buffer, each drawn from its own offset.
void MeshCache::WriteIndices(const Mesh& mesh, GpuMesh& gpu) {
    std::size_t indexCount = 0;
    for (const auto& s : mesh.subMeshes) indexCount += s.size();
    const std::size_t indexBytes = indexCount * sizeof(std::uint32_t);
    // The maximum keeps the scratch from shrinking below what the vertices took.
    scratch_.resize(std::max(indexBytes, scratch_.size()));
    gpu.subMeshes.clear();
    std::size_t offset = 0;
    for (const auto& s : mesh.subMeshes) {
        if (!s.empty()) std::memcpy(scratch_.data() + offset, s.data(), s.size() * sizeof(std::uint32_t));
        // Sub-meshes of 6 and 3 indices are recorded as (0, 6) and (24, 3), since an index takes 4
        // bytes.
        gpu.subMeshes.emplace_back(offset, static_cast<GLsizei>(s.size()));
        offset += s.size() * sizeof(std::uint32_t);
    }
    if (indexBytes > gpu.indexBytes) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), scratch_.data(),
                     GL_DYNAMIC_DRAW);
        gpu.indexBytes = indexBytes;
    } else if (indexBytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), scratch_.data());
    }
}

void MeshCache::ForgetDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            // The record holds these buffer names, so they must be deleted before it is erased.
            DeletePackedVertexArray(it->second.vao, it->second.vertexBuffer, it->second.indexBuffer);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
