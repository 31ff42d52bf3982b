// Classifying the vertices against the plane: the game's float side test, or signed distances in
// doubles within a band that is fixed or a part of the mesh's bounding-box diagonal.
#include "VertexSides.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/geometric.hpp>
#include <limits>

#include "ParallelFor.h"
#include "VectorMath.h"
#include "WatertightSplit.h"
#include "kerfline/Intersector.h"

namespace Kerfline::detail {
namespace {

// The side test of Plane::SideOf as arithmetic: UP 0, DOWN 1, ON 2 (also for a NaN distance).
std::uint8_t SideCode(const Plane& pl, glm::vec3 p) {
    const float d = glm::dot(pl.normal(), p) - pl.dist();
    static_assert(static_cast<int>(SideOfPlane::UP) == 0 && static_cast<int>(SideOfPlane::DOWN) == 1 &&
                  static_cast<int>(SideOfPlane::ON) == 2);
    return SideOfDistance(d, Intersector::Epsilon);
}

// The watertight split's band with relative tolerance, as a part of the mesh's bounding-box diagonal.
constexpr float kRelativeBand = 1e-6f;

// The most parts the mesh's bounds are found in.
constexpr std::size_t kMaxBoundsParts = 64;

void ClassifyByGameTest(const glm::vec3* positions, std::size_t vertexCount, const Plane& pl,
                        std::size_t threads, std::size_t workers, std::uint8_t* sides) {
    ParallelChunks(threads, workers, [&](std::size_t w) {
        const std::size_t end = ShareBegin(vertexCount, workers, w + 1);
        for (std::size_t v = ShareBegin(vertexCount, workers, w); v < end; ++v) {
            sides[v] = SideCode(pl, positions[v]);
        }
    });
}

// Each worker bounds its stretch of the vertices; the diagonal is taken in doubles, which a mesh
// spanning most of the float range does not overflow.
float RelativeBand(const glm::vec3* positions, std::size_t vertexCount, const Plane& pl, std::size_t threads,
                   std::size_t workers) {
    std::array<glm::vec3, 2 * kMaxBoundsParts> bounds;
    const std::size_t parts = std::min(workers, kMaxBoundsParts);
    ParallelChunks(threads, parts, [&](std::size_t w) {
        glm::vec3 lo(std::numeric_limits<float>::max());
        glm::vec3 hi(-std::numeric_limits<float>::max());
        const std::size_t end = ShareBegin(vertexCount, parts, w + 1);
        for (std::size_t v = ShareBegin(vertexCount, parts, w); v < end; ++v) {
            if (IsFinite(positions[v])) {
                lo = glm::min(lo, positions[v]);
                hi = glm::max(hi, positions[v]);
            }
        }
        bounds[2 * w] = lo;
        bounds[2 * w + 1] = hi;
    });
    glm::dvec3 lo(std::numeric_limits<double>::max());
    glm::dvec3 hi(-std::numeric_limits<double>::max());
    for (std::size_t w = 0; w < parts; ++w) {
        lo = glm::min(lo, glm::dvec3(bounds[2 * w]));
        hi = glm::max(hi, glm::dvec3(bounds[2 * w + 1]));
    }
    const double diagonal = vertexCount == 0 || lo.x > hi.x ? 0.0 : glm::length(hi - lo);
    return static_cast<float>(
        std::min(static_cast<double>(kRelativeBand) * diagonal * glm::length(glm::dvec3(pl.normal())),
                 static_cast<double>(std::numeric_limits<float>::max())));
}

// A welded cut marks the vertices each hull uses, as it sorts the triangles, with this cut's
// number: the marks of earlier cuts need no clearing, but for once in 255 cuts.
void RenewUsedMarks(std::size_t vertexCount, SliceState& ws) {
    ws.usedMark = static_cast<std::uint8_t>(ws.usedMark + 1);
    for (SliceState::WeldSide& side : ws.weld) {
        if (ws.usedMark == 0) {
            std::fill(side.used.begin(), side.used.end(), std::uint8_t{0});
        }
        side.used.resize(vertexCount);
    }
    ws.usedMark = std::max<std::uint8_t>(ws.usedMark, 1);
}

// In doubles: a mesh near the ends of the float range has distances beyond it.
void ClassifyByDistance(const glm::vec3* positions, std::size_t vertexCount, const Plane& pl, float band,
                        std::size_t threads, std::size_t workers, double* distances, std::uint8_t* sides) {
    const glm::dvec3 n(pl.normal());
    const double dist = pl.dist();
    ParallelChunks(threads, workers, [&](std::size_t w) {
        const std::size_t end = ShareBegin(vertexCount, workers, w + 1);
        for (std::size_t v = ShareBegin(vertexCount, workers, w); v < end; ++v) {
            distances[v] = glm::dot(n, glm::dvec3(positions[v])) - dist;
            sides[v] = SideOfDistance(distances[v], static_cast<double>(band));
        }
    });
}

}  // namespace

void ClassifyVertices(const MeshView& mesh, const Plane& pl, const SliceOptions& options, std::size_t threads,
                      std::size_t workers, SliceState& ws) {
    const std::size_t vertexCount = mesh.positions.size();
    if (ws.vertexSides.size() < vertexCount) {
        ws.vertexSides.resize(vertexCount);
    }
    const glm::vec3* const positions = mesh.positions.data();
    if (options.IsDefaultCut()) {
        ClassifyByGameTest(positions, vertexCount, pl, threads, workers, ws.vertexSides.data());
        return;
    }
    const float band = options.Tolerance() == ToleranceMode::Relative
                           ? RelativeBand(positions, vertexCount, pl, threads, workers)
                           : Intersector::Epsilon;
    if (ws.vertexDistances.size() < vertexCount) {
        ws.vertexDistances.resize(vertexCount);
    }
    if (options.weld) {
        RenewUsedMarks(vertexCount, ws);
    }
    ClassifyByDistance(positions, vertexCount, pl, band, threads, workers, ws.vertexDistances.data(),
                       ws.vertexSides.data());
}

}  // namespace Kerfline::detail
