#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "kerfline/IntersectionResult.h"
#include "kerfline/MeshView.h"
#include "kerfline/Plane.h"
#include "kerfline/SliceResult.h"
#include "kerfline/SliceWorkspace.h"
#include "kerfline/SlicedHull.h"
#include "kerfline/SlicedSubmesh.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline {

// Cuts a mesh with a plane into an upper and a lower hull, each closed by a cap over the cut.
// crossIndex is the submesh that receives the cap; the submesh count (or more) adds the cap as a
// new last submesh.
class Slicer {
public:
    // The allocation-free form: out and ws keep their capacity between cuts. out holds the hulls
    // when the result is Cut and is empty otherwise.
    static SliceResult Slice(const MeshView& mesh, const Plane& pl, const TextureRegion& region,
                             std::uint32_t crossIndex, SlicedHull& out, SliceWorkspace& ws);

    // The plain form: the hulls, or none when the plane does not cut or the mesh is broken.
    static std::optional<SlicedHull> Slice(const MeshView& sharedMesh, const Plane& pl, const TextureRegion& region,
                                           std::uint32_t crossIndex);

    // A world-space cut through position with normal direction, as a plane in the local space of an
    // object whose world-to-local matrix is given. The normal goes through the inverse transpose
    // and is normalised; a vanishing one becomes the zero normal, which cuts nothing.
    static Plane LocalPlane(const glm::mat4& worldToLocal, glm::vec3 position, glm::vec3 direction);

    // The same run in two stages through per-submesh triangle lists, for callers that want the
    // triangles themselves. SliceSubmeshes sorts every triangle (one entry of submeshes per submesh)
    // and gathers the crossing points; it reports Cut when some submesh has triangles on both sides.
    static SliceResult SliceSubmeshes(const MeshView& mesh, const Plane& pl, std::vector<SlicedSubmesh>& submeshes,
                                      std::vector<glm::vec3>& points, IntersectionResult& result);
    // Builds both hulls; cross is the cap (empty for none).
    static void CreateFrom(std::span<const SlicedSubmesh> meshes, std::span<const Triangle> cross,
                           std::uint32_t crossIndex, SlicedHull& out);
    // Builds one hull into out; false (and out empty) when total < 1.
    static bool CreateHull(std::span<const SlicedSubmesh> meshes, std::size_t total,
                           std::span<const Triangle> crossSection, std::uint32_t crossIndex, bool isUpper,
                           HullMesh& out);
};

}  // namespace Kerfline
