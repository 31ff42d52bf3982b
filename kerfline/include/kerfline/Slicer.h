#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "kerfline/IntersectionResult.h"
#include "kerfline/MeshView.h"
#include "kerfline/Plane.h"
#include "kerfline/SliceOptions.h"
#include "kerfline/SliceResult.h"
#include "kerfline/SliceWorkspace.h"
#include "kerfline/SlicedHull.h"
#include "kerfline/SlicedSubmesh.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/Triangle.h"

namespace Kerfline {

// Cuts a triangle mesh with a plane into an upper hull (the side the plane normal points to) and a
// lower hull, each closed by a cap over the cut.
//
//     std::span<const std::uint32_t> submeshes[] = {indices};
//     Kerfline::MeshView mesh{positions, uvs, normals, tangents, submeshes};
//     Kerfline::SlicedHull out;
//     Kerfline::SliceWorkspace ws;                       // keep both for a stream of cuts
//     Kerfline::SliceResult r = Kerfline::Slicer::Slice(mesh, Kerfline::Plane(point, normal),
//                                                       Kerfline::TextureRegion(), 1, out, ws);
//     if (r.isCut()) { const Kerfline::HullMesh& upper = *out.upperHull(); ... }
//     else if (r.isError()) { report(r.Message()); }    // an index beyond the vertices, ...
//     // Closed, indexed halves with the exact section as their cap:
//     Kerfline::Slicer::Slice(mesh, plane, region, 1, out, ws,
//                             {.cap = Kerfline::CapMode::Exact, .weld = true});
//
// The rules of the default cut, which the game relies on:
// - Side test. A vertex is ON the plane when |normal · p − dist| ≤ 0.0001, in units of
//   normal · p: a normal of length 2 halves the band in distance. The normal is used as given.
// - Triangles. One that has corners strictly on both sides is split into two or three pieces, one
//   or two a side, keeping its winding; a corner on the plane goes to both. One that is not split
//   goes whole to the side of its last corner off the plane (c, then b, then a); a triangle lying
//   in the plane counts as upper.
// - Result. Cut when some submesh has triangles on both sides; otherwise NotCut, and out is empty
//   (a plane that misses, one that touches the mesh only at vertices or along edges, a zero
//   normal). A face lying in the plane counts as upper, so a plane along the top face of a box,
//   its normal pointing away, is Cut: that face alone is the upper hull, and neither hull has a cap.
//   (The exact cut gives NotCut there: see SliceOptions.) A broken index list is an error status
//   naming the submesh and position, and out is empty.
// - Cap. The convex hull of the crossing points, fanned from its first corner, so a concave section
//   is closed by its outline. Points that a plane only touches (through vertices, along edges or
//   faces) are not crossings: a plane through a ring of vertices splits no triangle and gives no
//   cap. A cap is left out when the points have no area. Its texture coordinates map the section's
//   bounding box onto region; its normals are ±normal (facing out of each hull), its tangents lie
//   in the plane.
// - Attributes. The hulls carry uvs, normals and tangents when the mesh has them (an array as long
//   as the positions) and submesh 0 has triangles: submesh 0 decides for all. Crossing points get
//   the split triangle's interpolated attributes, not renormalised.
// - Layout. Unindexed: three vertices per triangle, 32-bit indices, one index list per source
//   submesh in source order, the cap's triangles last in submesh crossIndex (crossIndex at or past
//   the submesh count: a new last submesh).
//
// SliceOptions changes these per call: CapMode::Exact (the section itself, with holes and islands;
// a closed mesh gives closed, manifold halves of positive volume, or NotCut; the band follows the
// mesh's size unless ToleranceMode::Fixed is asked for), weld (indexed halves),
// ToleranceMode::Relative (a band and cap tolerance that follow the mesh's size), threads. Any of
// the first three also switches to the watertight split (crossing points computed per edge, in
// doubles, attributes interpolated along the edge), so results differ from the default in their
// last bits; threads alone never changes a result.
class Slicer {
public:
    // Cuts mesh into out. Allocates nothing once out and ws have grown to the size of the cuts they
    // serve, on any number of threads. out holds the hulls when the result is
    // Cut, and is empty otherwise; either hull may be absent when its side has no triangle.
    static SliceResult Slice(const MeshView& mesh, const Plane& pl, const TextureRegion& region,
                             std::uint32_t crossIndex, SlicedHull& out, SliceWorkspace& ws,
                             const SliceOptions& options = {});

    // The same with a workspace of its own: every call allocates its working arrays.
    static SliceResult Slice(const MeshView& sharedMesh, const Plane& pl, const TextureRegion& region,
                             std::uint32_t crossIndex, SlicedHull& out, const SliceOptions& options = {});

    // A world-space cut through position with normal direction, as a plane in the local space of an
    // object whose world-to-local matrix is given. The normal goes through the inverse transpose
    // and is normalised; a vanishing one becomes the zero normal, which cuts nothing.
    static Plane LocalPlane(const glm::mat4& worldToLocal, glm::vec3 position, glm::vec3 direction);

    // The default cut in two stages through per-submesh triangle lists, for callers that want the
    // triangles themselves; SliceSubmeshes, Triangulator::MonotoneChain and CreateFrom give the
    // same hulls as Slice. SliceSubmeshes sorts every triangle (one entry of submeshes per submesh,
    // each list cleared and refilled) and gathers the crossing points; it reports Cut when some
    // submesh has triangles on both sides.
    static SliceResult SliceSubmeshes(const MeshView& mesh, const Plane& pl,
                                      std::vector<SlicedSubmesh>& submeshes, std::vector<glm::vec3>& points,
                                      IntersectionResult& result);
    // Builds both hulls; cross is the cap (empty for none).
    static void CreateFrom(std::span<const SlicedSubmesh> meshes, std::span<const Triangle> cross,
                           std::uint32_t crossIndex, SlicedHull& out);
    // Builds one hull into out; false (and out empty) when total < 1.
    static bool CreateHull(std::span<const SlicedSubmesh> meshes, std::size_t total,
                           std::span<const Triangle> crossSection, std::uint32_t crossIndex, bool isUpper,
                           HullMesh& out);
};

}  // namespace Kerfline
