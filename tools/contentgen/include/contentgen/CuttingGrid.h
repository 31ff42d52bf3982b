#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "contentgen/Mesh.h"

namespace lather::contentgen {

// The cutting planes that the game's cutter lays over a soap block: for n slices along an axis,
// n - 1 planes at equal steps across the block's bounds, counted from the block's origin minus half
// the bounds size (x, z) or plus half of it (y, topmost first). The origin is the pivot, not the centre
// of the bounds, so soap meshes put their bounds centre at the origin.
class CuttingGrid {
public:
    struct Violation {
        size_t vertex;
        int axis;   // 0 = x, 1 = y, 2 = z
        int plane;  // index in the axis' plane list
        float distance;
    };

    CuttingGrid(int xSlices, int ySlices, int zSlices) : slices_{xSlices, ySlices, zSlices} {}

    int Slices(int axis) const { return slices_[axis]; }

    // Plane coordinates along one axis, in the cutter's order, for a block at `origin` with bounds
    // of size `size`.
    std::vector<float> Planes(int axis, const glm::vec3& origin, const glm::vec3& size) const;

    // The first vertex closer than `tolerance` to any plane, for a mesh placed at its own origin.
    std::optional<Violation> FindVertexOnPlane(const Mesh& mesh, float tolerance) const;
    // Smallest distance of any vertex to any plane.
    float MinimumClearance(const Mesh& mesh) const;

    std::string Describe() const;

private:
    int slices_[3];
};

}  // namespace lather::contentgen
