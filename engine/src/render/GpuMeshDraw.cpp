/*
 * Sets up a mesh and draws its parts; UseMesh must come first, with the lit program in use, as
 * DrawSubMesh relies on the bound vertex array.
 */
#include "render/GpuMeshDraw.h"

#include <glm/gtc/type_ptr.hpp>

namespace engine {

void UseMesh(const ShaderProgram& lit, const Matrix4x4& model, const GpuMesh& mesh) {
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals perpendicular under uneven scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(lit.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glBindVertexArray(mesh.vao);
}

void DrawSubMesh(const GpuMesh& mesh, std::size_t subMesh, RenderStats& stats) {
    const auto& [offset, count] = mesh.subMeshes[subMesh];
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
    ++stats.drawCalls;
}

}  // namespace engine
