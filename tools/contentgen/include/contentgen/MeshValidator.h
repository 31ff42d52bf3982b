#pragma once

#include <string>
#include <vector>

#include "contentgen/Mesh.h"

namespace lather::contentgen {

// Checks that a generated mesh is fit for the renderer and the slicer. Every check reports the first
// fault it finds as a message naming it; an empty list means the mesh is good.
class MeshValidator {
public:
    struct Options {
        bool requireClosed = true;
        float weldTolerance = 1e-5f;
    };

    static std::vector<std::string> Validate(const Mesh& mesh, const Options& options);
    static std::vector<std::string> Validate(const Mesh& mesh) { return Validate(mesh, Options{}); }

    // Index ranges, triangle counts, attribute sizes and finite, unit-length attributes.
    static std::string CheckAttributes(const Mesh& mesh);
    // After welding coincident positions every edge is shared by exactly two triangles that run it in
    // opposite directions: closed and consistently wound.
    static std::string CheckClosed(const Mesh& mesh, float weldTolerance);
    // Every connected piece encloses a positive volume (its front faces point outward) and every
    // vertex normal leans the same way as the faces around it.
    static std::string CheckOutward(const Mesh& mesh, float weldTolerance);
    // No vertex lies more than `tolerance` in front of any face's plane: the mesh is one convex solid.
    // The slicer closes every cut with the convex hull of the cut, so only convex soaps cut cleanly.
    static std::string CheckConvex(const Mesh& mesh, float tolerance);
    // Signed volume of the whole mesh, positive when front faces point outward.
    static double SignedVolume(const Mesh& mesh, const std::vector<glm::vec3>& positions);
};

}  // namespace lather::contentgen
