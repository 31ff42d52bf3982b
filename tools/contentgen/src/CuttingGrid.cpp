/*
 * Finds the planes that cut a box into equal slices along three axes and measures how near a
 * mesh's vertices come to them. Both mesh checks take their planes from Planes, for a box of the
 * mesh's size centred on zero, so they expect the mesh to be centred there too.
 */
#include "contentgen/CuttingGrid.h"

#include <cmath>
#include <limits>

namespace lather::contentgen {

// Gives n - 1 inner planes for n slices, and none below two. With size 2, origin 0 and 4 slices, x
// yields -0.5, 0, 0.5 and y yields 0.5, 0, -0.5.
std::vector<float> CuttingGrid::Planes(int axis, const glm::vec3& origin, const glm::vec3& size) const {
    std::vector<float> planes;
    const int n = slices_[axis];
    if (n < 2) return planes;
    for (int i = 1; i < n; ++i) {
        const float step = i * size[axis] / n;
        // Layers count down from the top, columns and rows up from the low side.
        planes.push_back(axis == 1 ? origin[axis] + size[axis] / 2 - step
                                   : origin[axis] - size[axis] / 2 + step);
    }
    return planes;
}

std::optional<CuttingGrid::Violation> CuttingGrid::FindVertexOnPlane(const Mesh& mesh,
                                                                     float tolerance) const {
    const glm::vec3 size = mesh.ComputeBounds().Size();
    for (int axis = 0; axis < 3; ++axis) {
        const std::vector<float> planes = Planes(axis, glm::vec3(0), size);
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            for (size_t p = 0; p < planes.size(); ++p) {
                const float d = std::fabs(mesh.positions[v][axis] - planes[p]);
                // Reports the first hit by axis, then vertex, then plane, not the closest. Plane 0
                // on y is the topmost.
                if (d < tolerance) return Violation{v, axis, static_cast<int>(p), d};
            }
        }
    }
    return std::nullopt;
}

float CuttingGrid::MinimumClearance(const Mesh& mesh) const {
    const glm::vec3 size = mesh.ComputeBounds().Size();
    // Stays at the largest float when there are no planes or no vertices.
    float best = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        for (float plane : Planes(axis, glm::vec3(0), size)) {
            for (const glm::vec3& p : mesh.positions) best = std::min(best, std::fabs(p[axis] - plane));
        }
    }
    return best;
}

std::string CuttingGrid::Describe() const {
    return std::to_string(slices_[0]) + "x" + std::to_string(slices_[1]) + "x" + std::to_string(slices_[2]);
}

}  // namespace lather::contentgen
