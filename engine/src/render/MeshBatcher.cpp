/*
 * Groups small sub-meshes by material while a camera's renderers are walked, then joins each group
 * into one vertex and index buffer and draws it with a single call. The order is Begin, Add for
 * each sub-mesh, then Draw, which rebuilds a batch when its member list differs from the one its
 * buffers were built from. Batch slots are handed out from the front and reused by later cameras
 * along with their GL buffers. The joined data passes through two vectors shared by the batches,
 * so one batch must be sent before the next is joined.
 */
#include "render/MeshBatcher.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

MeshBatcher::~MeshBatcher() {
    for (Batch& b : batches_) {
        if (b.vao) DeletePackedVertexArray(b.vao, b.vertexBuffer, b.indexBuffer);
    }
}

void MeshBatcher::Add(const Material* material, const Mesh& mesh, const GpuMesh& gpu, const Matrix4x4& model,
                      std::size_t subMesh) {
    BatchFor(material).members.push_back({&mesh, gpu.generation, gpu.version, model, subMesh});
    // Counts sub-meshes: a mesh with three of them batched adds 3.
    ++stats_.batchedMeshes;
}

MeshBatcher::Batch& MeshBatcher::BatchFor(const Material* material) {
    // Slots past batchesInUse_ still carry the material of an earlier camera and must not match
    // here.
    for (std::size_t i = 0; i < batchesInUse_; ++i) {
        if (batches_[i].material == material) return batches_[i];
    }
    // Growing the vector moves the batches, so a reference from an earlier call is no longer valid
    // after this.
    if (batchesInUse_ == batches_.size()) batches_.emplace_back();
    Batch& batch = batches_[batchesInUse_++];
    // `previous` stays what the slot's buffers were last built from, whenever that was.
    batch.members.clear();
    // With its record emptied, a slot that changes material cannot match its new members, and Draw
    // rebuilds it.
    if (batch.material != material) batch.previous.clear();
    batch.material = material;
    return batch;
}

void MeshBatcher::Draw(const ShaderProgram& lit, MaterialBinder& materials) {
    if (batchesInUse_ == 0) return;
    // Batched vertices are already in world space.
    const Matrix4x4 identity(1);
    const glm::mat3 identity3(1);
    // Uniforms go to the program in use, so `lit` must already be current.
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    for (std::size_t i = 0; i < batchesInUse_; ++i) {
        Batch& batch = batches_[i];
        // Order counts in this comparison: the same members added in another order are rebuilt
        // too.
        if (batch.members != batch.previous || !batch.vao) Rebuild(batch);
        if (batch.indexCount == 0) continue;
        materials.Set(batch.material);
        glBindVertexArray(batch.vao);
        glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

void MeshBatcher::Rebuild(Batch& batch) {
    ++stats_.batchUploads;
    JoinMembers(batch);
    Send(batch);
    batch.previous = batch.members;
}

// Every member's vertices in world space, one after another, and its sub-mesh's indices shifted to
// where its vertices begin.
void MeshBatcher::JoinMembers(const Batch& batch) {
    vertices_.clear();
    indices_.clear();
    for (const Member& m : batch.members) {
        const Mesh& mesh = *m.mesh;
        // If the first member has 4 vertices, the second starts at base 4 and its index 2 becomes
        // 6.
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector3 p = Vector3(m.model * Vector4(mesh.vertices[i], 1.0f));
            const Vector3 normal = mesh.normals.empty() ? Vector3(0) : normalMatrix * mesh.normals[i];
            vertices_.push_back(PackVertex(mesh, i, p, normal));
        }
        for (std::uint32_t index : mesh.subMeshes[m.subMesh]) indices_.push_back(base + index);
    }
}

// The buffers grow by half again when too small, so a batch that keeps growing is not reallocated
// every frame.
void MeshBatcher::Send(Batch& batch) {
    BindPackedVertexArray(batch.vao, batch.vertexBuffer, batch.indexBuffer);
    const std::size_t vertexBytes = vertices_.size() * sizeof(PackedVertex);
    const std::size_t indexBytes = indices_.size() * sizeof(std::uint32_t);
    if (vertexBytes > batch.vertexBytes) {
        // With room for 3600 bytes and 3636 needed, the buffer grows to 5400. The old contents are
        // dropped, which is fine because the whole batch is written below.
        batch.vertexBytes = std::max(vertexBytes, batch.vertexBytes * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (vertexBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices_.data());
    if (indexBytes > batch.indexBytes) {
        batch.indexBytes = std::max(indexBytes, batch.indexBytes * 3 / 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indexBytes), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (indexBytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices_.data());
    // Drawing goes by this count, not by the buffer's size, so old indices left beyond it are not
    // drawn.
    batch.indexCount = static_cast<GLsizei>(indices_.size());
}

}  // namespace engine
