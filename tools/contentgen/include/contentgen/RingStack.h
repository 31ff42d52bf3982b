#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "contentgen/Mesh.h"

namespace lather::contentgen {

// A closed surface swept through a stack of rings: every ring has the same number of points, in the
// outline's counter-clockwise order, and consecutive rings are joined by quads. The profile runs with
// the solid on its left in the (outward, up) half-plane: up the outside of a soap, or up the outside,
// over the rim and down the inside of a mold. Both ends may be closed by flat caps.
class RingStack {
public:
    // Flat: triangles between the ring points only (nothing inside the cap); Fan: around a centre point
    // in the ring's plane, with a hard edge; Apex: a smooth pole fanned to the cap's apex point.
    enum class CapStyle { None, Flat, Fan, Apex };

    struct Ring {
        std::vector<glm::vec3> points;
        float v = 0;         // texture coordinate along the profile
        bool crease = false; // hard edge across this ring
        // Mapped like the end cap (planar, seen from above) rather than around the outline, so the
        // top's rounded edge carries on the cap's texture without a seam at the cap's border.
        bool planarUv = false;
    };

    std::vector<Ring> rings;
    std::vector<bool> hardCorners;  // per outline point: hard edge along the profile
    std::vector<float> u;           // per outline point, plus one more for the seam back to point 0
    int sideSubMesh = 0;
    CapStyle startCap = CapStyle::Flat;  // closes ring 0, facing startCapNormal
    CapStyle endCap = CapStyle::Flat;    // closes the last ring, facing endCapNormal
    glm::vec3 startCapNormal{0, -1, 0};
    glm::vec3 endCapNormal{0, 1, 0};
    int startCapSubMesh = 0;
    int endCapSubMesh = 0;
    glm::vec3 startApex{0};  // used by CapStyle::Apex
    glm::vec3 endApex{0};
    float capUvScale = 0.25f;  // planar cap mapping: uv = (x, z) * scale + 0.5

    // Appends the surface to `mesh`.
    void AddTo(Mesh& mesh) const;

private:
    template <typename VertexOf>
    void AddApex(Mesh& mesh, int ring, const glm::vec3& apex, const glm::vec3& normal, int subMesh, VertexOf vertexOf) const;
    void AddCap(Mesh& mesh, const Ring& ring, CapStyle style, const glm::vec3& normal, int subMesh) const;
};

}  // namespace lather::contentgen
