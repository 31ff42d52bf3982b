// Cuts a mesh in one pass: classifies the vertices, sorts every triangle to its side (splitting
// those that straddle the plane by the game's split or the watertight one), closes the cut with a
// cap (the convex hull of the crossing points, or the exact section), and writes each half
// unindexed (three vertices per triangle) or welded.
#include "kerfline/Slicer.h"

#include <algorithm>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "CapPolygons.h"
#include "GameSplitter.h"
#include "HullStorage.h"
#include "MonotoneChain.h"
#include "ParallelWeld.h"
#include "SideSort.h"
#include "SliceState.h"
#include "UnindexedHulls.h"
#include "VectorMath.h"
#include "VertexSides.h"
#include "WatertightSplit.h"

namespace Kerfline {
namespace {

// Below this many triangles (or vertices) a worker costs more to start than it saves.
constexpr std::size_t kTrianglesPerWorker = 1u << 16;

constexpr std::size_t kPartsPerThread = 4;

std::size_t WorkerCount(std::uint32_t threads, std::size_t items) {
    const std::size_t useful = std::max<std::size_t>(1, items / kTrianglesPerWorker);
    return std::max<std::size_t>(1, std::min<std::size_t>(threads, useful));
}

std::size_t TriangleTotal(const MeshView& mesh) {
    std::size_t total = 0;
    for (const std::span<const std::uint32_t> indices : mesh.submeshes) {
        total += indices.size() / 3;
    }
    return total;
}

}  // namespace

SliceResult Slicer::Slice(const MeshView& mesh, const Plane& pl, const TextureRegion& region,
                          std::uint32_t crossIndex, SlicedHull& out, SliceWorkspace& workspace,
                          const SliceOptions& options) {
    detail::SliceState& ws = workspace.State();
    detail::HullStorage::SetPresent(out, false, false);
    // The work is shared out in more parts than there are threads, taken as threads come free.
    const std::size_t threads = WorkerCount(options.threads, TriangleTotal(mesh));
    const std::size_t workers = threads > 1 ? kPartsPerThread * threads : 1;
    detail::ClassifyVertices(mesh, pl, options, threads, workers, ws);
    const detail::Flags meshFlags{mesh.HasUV(), mesh.HasNormal(), mesh.HasTangent()};
    bool anyValid = false;
    bool firstHasTriangles = false;
    const SliceResult outcome =
        options.IsDefaultCut()
            ? detail::SortTriangles(mesh, detail::GameSplitter{mesh, meshFlags, pl}, threads, workers, false,
                                    ws, anyValid, firstHasTriangles)
            : detail::SortTriangles(
                  mesh,
                  detail::WatertightSplitter{mesh,
                                             meshFlags,
                                             ws.vertexDistances.data(),
                                             pl.normal(),
                                             options.cap == CapMode::Exact,
                                             {options.weld ? ws.weld[0].used.data() : nullptr,
                                              options.weld ? ws.weld[1].used.data() : nullptr},
                                             ws.usedMark},
                  threads, workers, true, ws, anyValid, firstHasTriangles);
    if (!outcome.isCut()) {
        out.Clear();
        return outcome;
    }
    const std::span<const glm::vec3> points(ws.points.data(), ws.pointCount);
    auto triangulateCap = [&] {
        return options.cap == CapMode::Exact
                   ? CapPolygons::Triangulate(points, pl.normal(), ws.cap, region, ws.capPolygons)
                   : detail::MonotoneChain(points, pl.normal(), ws.cap, region, ws.triangulator,
                                           options.Tolerance());
    };
    // Only the first submesh decides which attributes the hulls carry: none when it is empty.
    const detail::Flags flags{firstHasTriangles && mesh.HasUV(), firstHasTriangles && mesh.HasNormal(),
                              firstHasTriangles && mesh.HasTangent()};
    if (options.weld) {
        detail::WriteWeldedHulls(mesh, ws, flags, triangulateCap, crossIndex, threads, workers, out);
    } else {
        // The convex cap fans its hull's corners, at most all the points; the exact one ear-clips
        // its loops, a triangle per edge and two per hole at most, edges being pairs of points.
        const std::size_t n = points.size();
        const std::size_t capBound = options.cap == CapMode::Exact ? n : (n >= 3 ? n - 2 : 0);
        detail::WriteHulls(mesh, ws, flags, capBound, triangulateCap, crossIndex, threads, workers, out);
    }
    return outcome;
}

SliceResult Slicer::Slice(const MeshView& sharedMesh, const Plane& pl, const TextureRegion& region,
                          std::uint32_t crossIndex, SlicedHull& out, const SliceOptions& options) {
    SliceWorkspace ws;
    return Slice(sharedMesh, pl, region, crossIndex, out, ws, options);
}

Plane Slicer::LocalPlane(const glm::mat4& worldToLocal, glm::vec3 position, glm::vec3 direction) {
    // Normals go through the inverse transpose so that they stay perpendicular under non-uniform scale.
    const glm::mat3 normalMatrix = glm::inverse(glm::transpose(glm::mat3(worldToLocal)));
    const glm::vec3 localNormal = detail::NormalizedOrZero(normalMatrix * direction);
    const glm::vec3 localPoint = glm::vec3(worldToLocal * glm::vec4(position, 1.0f));
    return Plane(localPoint, localNormal);
}

}  // namespace Kerfline
