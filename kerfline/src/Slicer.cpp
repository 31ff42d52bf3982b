// Cuts a mesh by splitting every triangle against the plane (the game's split, or the watertight
// one), closes both halves with a cap (the convex hull of the crossing points, or the exact
// section), and writes each half unindexed (three vertices per triangle) or welded.
#include "kerfline/Slicer.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "ParallelWeld.h"
#include "TriangleSort.h"
#include "TriangleSplit.h"
#include "VectorMath.h"
#include "WatertightSplit.h"
#include "kerfline/CapPolygons.h"
#include "kerfline/Triangulator.h"

namespace Kerfline {
namespace {

void AddSplit(const IntersectionResult& result, SlicedSubmesh& submesh, std::vector<glm::vec3>& points) {
    for (std::int32_t i = 0; i < result.upperHullCount(); ++i) {
        submesh.upperHull.push_back(result.upperHull()[static_cast<std::size_t>(i)]);
    }
    for (std::int32_t i = 0; i < result.lowerHullCount(); ++i) {
        submesh.lowerHull.push_back(result.lowerHull()[static_cast<std::size_t>(i)]);
    }
    for (std::int32_t i = 0; i < result.intersectionPointCount(); ++i) {
        points.push_back(result.intersectionPoints()[static_cast<std::size_t>(i)]);
    }
}

using detail::Flags;
using detail::IncompleteError;
using detail::IndexError;
using detail::Run;
using detail::WholeGoesUp;

// Writes one triangle's corners at vertex i onward.
void WriteTriangle(const Triangle& tri, Flags flags, std::uint32_t i, HullMesh& out) {
    out.positions[i] = tri.positionA();
    out.positions[i + 1] = tri.positionB();
    out.positions[i + 2] = tri.positionC();
    if (flags.uv) {
        out.uvs[i] = tri.uvA();
        out.uvs[i + 1] = tri.uvB();
        out.uvs[i + 2] = tri.uvC();
    }
    if (flags.normal) {
        out.normals[i] = tri.normalA();
        out.normals[i + 1] = tri.normalB();
        out.normals[i + 2] = tri.normalC();
    }
    if (flags.tangent) {
        out.tangents[i] = tri.tangentA();
        out.tangents[i + 1] = tri.tangentB();
        out.tangents[i + 2] = tri.tangentC();
    }
}

// Every entry is overwritten afterwards, so arrays that keep their size from the last cut are not
// cleared first: resizing from an empty array would fill it with zeros only to overwrite them.
void SizeArrays(std::size_t n, Flags flags, HullMesh& out) {
    out.positions.resize(n);
    if (flags.uv) {
        out.uvs.resize(n);
    } else {
        out.uvs.clear();
    }
    if (flags.normal) {
        out.normals.resize(n);
    } else {
        out.normals.clear();
    }
    if (flags.tangent) {
        out.tangents.resize(n);
    } else {
        out.tangents.clear();
    }
    out.capTriangleCount = 0;
    out.capVertexCount = 0;
}

// The cap faces away from the hull: as triangulated (against the plane normal) on the upper hull,
// with its normals negated; with two corners swapped on the lower one. Its indices go to the end of
// the submesh `target`.
void WriteCap(std::span<const Triangle> crossSection, std::size_t target, bool isUpper, Flags flags,
              std::uint32_t i, HullMesh& out) {
    std::vector<std::uint32_t>& capIdx = out.submeshes[target];
    const std::size_t start = capIdx.size();
    capIdx.resize(start + 3 * crossSection.size());
    const float normalSign = isUpper ? -1.0f : 1.0f;
    for (std::size_t j = 0; j < crossSection.size(); ++j) {
        WriteTriangle(crossSection[j], flags, i, out);
        if (flags.normal) {
            out.normals[i] *= normalSign;
            out.normals[i + 1] *= normalSign;
            out.normals[i + 2] *= normalSign;
        }
        std::uint32_t* idx = &capIdx[start + 3 * j];
        idx[0] = i;
        idx[1] = isUpper ? i + 1 : i + 2;
        idx[2] = isUpper ? i + 2 : i + 1;
        i += 3;
    }
    out.capTriangleCount = static_cast<std::uint32_t>(crossSection.size());
    out.capVertexCount = 3 * out.capTriangleCount;
}

Triangle SourceTriangle(const MeshView& mesh, Flags flags, std::uint32_t i0, std::uint32_t i1,
                        std::uint32_t i2) {
    Triangle tri(mesh.positions[i0], mesh.positions[i1], mesh.positions[i2]);
    if (flags.uv) {
        tri.SetUV(mesh.uvs[i0], mesh.uvs[i1], mesh.uvs[i2]);
    }
    if (flags.normal) {
        tri.SetNormal(mesh.normals[i0], mesh.normals[i1], mesh.normals[i2]);
    }
    if (flags.tangent) {
        tri.SetTangent(mesh.tangents[i0], mesh.tangents[i1], mesh.tangents[i2]);
    }
    return tri;
}

// The game's split, cases A to D3 as Intersector::Intersect makes them, filed straight into the
// side lists, with its crossing points (and corners on the plane) into the cap's list.
struct GameSplitter {
    const MeshView& mesh;
    Flags flags;
    const Plane& pl;

    template <class Lists>
    struct Sink {
        detail::SortTarget<Lists>& target;
        bool added = false;

        void Point(glm::vec3 q) { target.points.Push(q); }
        void Upper(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
            target.upper.AddPiece(target.AddPiece(a, b, c));
            added = true;
        }
        void Lower(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
            target.lower.AddPiece(target.AddPiece(a, b, c));
            added = true;
        }
    };

    template <class Lists>
    bool Split(detail::SortTarget<Lists>& target, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
               SideOfPlane sa, SideOfPlane sb, SideOfPlane sc) const {
        const detail::SplitCorner ca = detail::SourceCorner(mesh, flags, i0);
        const detail::SplitCorner cb = detail::SourceCorner(mesh, flags, i1);
        const detail::SplitCorner cc = detail::SourceCorner(mesh, flags, i2);
        const std::size_t pointsBefore = target.points.Count();
        Sink<Lists> sink{target};
        detail::SplitTriangle(pl, ca, cb, cc, flags, sa, sb, sc, sink);
        if (!sink.added) {
            // A missed crossing leaves the triangle whole, and its points out of the cap.
            target.points.Truncate(pointsBefore);
        }
        return sink.added;
    }

    template <class Lists>
    void Whole(detail::SortTarget<Lists>&, std::uint32_t, std::uint32_t, std::uint32_t, SideOfPlane,
               SideOfPlane, SideOfPlane, bool) const {}
    // A triangle lying in the plane counts as upper, and as a triangle of that side.
    bool InPlaneGoesUp(std::uint32_t, std::uint32_t, std::uint32_t) const { return true; }
    bool InPlaneCounts() const { return true; }
};

// The side test of Plane::SideOf as arithmetic: UP 0, DOWN 1, ON 2 (also for a NaN distance).
std::uint8_t SideCode(const Plane& pl, glm::vec3 p) {
    const float d = glm::dot(pl.normal(), p) - pl.dist();
    static_assert(static_cast<int>(SideOfPlane::UP) == 0 && static_cast<int>(SideOfPlane::DOWN) == 1 &&
                  static_cast<int>(SideOfPlane::ON) == 2);
    return detail::SideOfDistance(d, Intersector::Epsilon);
}

// The watertight split's band with relative tolerance, as a part of the mesh's bounding-box diagonal.
constexpr float kRelativeBand = 1e-6f;

// Below this many triangles (or vertices) a worker costs more to start than it saves.
constexpr std::size_t kTrianglesPerWorker = 1u << 16;

constexpr std::size_t kPartsPerThread = 4;

// The most parts the mesh's bounds are found in.
constexpr std::size_t kMaxBoundsParts = 64;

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

// Each vertex is shared by several triangles: classify it once. The watertight split keeps its
// distance too, and its band may follow the mesh's size.
void ClassifyVertices(const MeshView& mesh, const Plane& pl, const SliceOptions& options, std::size_t threads,
                      std::size_t workers, SliceWorkspace& ws) {
    const std::size_t vertexCount = mesh.positions.size();
    if (ws.vertexSides.size() < vertexCount) {
        ws.vertexSides.resize(vertexCount);
    }
    std::uint8_t* const sides = ws.vertexSides.data();
    const glm::vec3* const positions = mesh.positions.data();
    if (options.IsDefaultCut()) {
        detail::ParallelChunks(threads, workers, [&](std::size_t w) {
            const std::size_t end = detail::ShareBegin(vertexCount, workers, w + 1);
            for (std::size_t v = detail::ShareBegin(vertexCount, workers, w); v < end; ++v) {
                sides[v] = SideCode(pl, positions[v]);
            }
        });
        return;
    }
    float band = Intersector::Epsilon;
    if (options.Tolerance() == ToleranceMode::Relative) {
        // Each worker bounds its stretch of the vertices; the diagonal is taken in doubles, which
        // a mesh spanning most of the float range does not overflow.
        std::array<glm::vec3, 2 * kMaxBoundsParts> bounds;
        const std::size_t parts = std::min(workers, kMaxBoundsParts);
        detail::ParallelChunks(threads, parts, [&](std::size_t w) {
            glm::vec3 lo(std::numeric_limits<float>::max());
            glm::vec3 hi(-std::numeric_limits<float>::max());
            const std::size_t end = detail::ShareBegin(vertexCount, parts, w + 1);
            for (std::size_t v = detail::ShareBegin(vertexCount, parts, w); v < end; ++v) {
                if (detail::IsFinite(positions[v])) {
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
        band = static_cast<float>(
            std::min(static_cast<double>(kRelativeBand) * diagonal * glm::length(glm::dvec3(pl.normal())),
                     static_cast<double>(std::numeric_limits<float>::max())));
    }
    if (ws.vertexDistances.size() < vertexCount) {
        ws.vertexDistances.resize(vertexCount);
    }
    // In doubles: a mesh near the ends of the float range has distances beyond it.
    double* const distances = ws.vertexDistances.data();
    const glm::dvec3 n(pl.normal());
    const double dist = pl.dist();
    // A welded cut marks the vertices each hull uses, as it sorts the triangles, with this cut's
    // number: the marks of earlier cuts need no clearing, but for once in 255 cuts.
    if (options.weld) {
        ws.usedMark = static_cast<std::uint8_t>(ws.usedMark + 1);
        for (SliceWorkspace::WeldSide& side : ws.weld) {
            if (ws.usedMark == 0) {
                std::fill(side.used.begin(), side.used.end(), std::uint8_t{0});
            }
            side.used.resize(vertexCount);
        }
        ws.usedMark = std::max<std::uint8_t>(ws.usedMark, 1);
    }
    detail::ParallelChunks(threads, workers, [&](std::size_t w) {
        const std::size_t end = detail::ShareBegin(vertexCount, workers, w + 1);
        for (std::size_t v = detail::ShareBegin(vertexCount, workers, w); v < end; ++v) {
            distances[v] = glm::dot(n, glm::dvec3(positions[v])) - dist;
            sides[v] = detail::SideOfDistance(distances[v], static_cast<double>(band));
        }
    });
}

// Appends src[0, count) to dst at `at`, growing dst when it is too short.
template <class T>
void AppendAt(std::vector<T>& dst, std::size_t at, const std::vector<T>& src, std::size_t count) {
    if (dst.size() < at + count) {
        dst.resize(std::max(at + count, 2 * dst.size()));
    }
    std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(count),
              dst.begin() + static_cast<std::ptrdiff_t>(at));
}

// Joins the workers' parts in order into the workspace's own lists, as one worker would have written
// them: their pieces renumbered after the earlier parts' pieces.
void JoinParts(std::size_t partCount, std::size_t submeshCount, Flags flags, bool keys, SliceWorkspace& ws,
               std::vector<std::uint8_t>& hasUpper, std::vector<std::uint8_t>& hasLower) {
    std::size_t upperRuns = 0;
    std::size_t lowerRuns = 0;
    std::size_t upperTriangles = 0;
    std::size_t lowerTriangles = 0;
    std::uint32_t pieces = 0;
    std::size_t points = 0;
    ws.upperEnds.assign(submeshCount, 0);
    ws.lowerEnds.assign(submeshCount, 0);
    ws.upperTriangleEnds.assign(submeshCount, 0);
    ws.lowerTriangleEnds.assign(submeshCount, 0);
    for (std::size_t p = 0; p < partCount; ++p) {
        const SliceWorkspace::Part& part = ws.parts[p];
        const std::size_t partUpperRuns = part.ends.empty() ? 0 : part.ends.back().upperRuns;
        const std::size_t partLowerRuns = part.ends.empty() ? 0 : part.ends.back().lowerRuns;
        auto appendRuns = [pieces](std::vector<Run>& dst, std::size_t at, const std::vector<Run>& src,
                                   std::size_t n) {
            AppendAt(dst, at, src, n);
            for (std::size_t r = at; r < at + n; ++r) {
                if ((dst[r].first & SliceWorkspace::kPiece) != 0) {
                    dst[r].first += pieces;
                }
            }
        };
        appendRuns(ws.upperRuns, upperRuns, part.upperRuns, partUpperRuns);
        appendRuns(ws.lowerRuns, lowerRuns, part.lowerRuns, partLowerRuns);
        const std::size_t corners = 3 * static_cast<std::size_t>(part.pieceCount);
        const std::size_t at = 3 * static_cast<std::size_t>(pieces);
        AppendAt(ws.piecePositions, at, part.piecePositions, corners);
        if (flags.uv) {
            AppendAt(ws.pieceUvs, at, part.pieceUvs, corners);
        }
        if (flags.normal) {
            AppendAt(ws.pieceNormals, at, part.pieceNormals, corners);
        }
        if (flags.tangent) {
            AppendAt(ws.pieceTangents, at, part.pieceTangents, corners);
        }
        if (keys) {
            AppendAt(ws.pieceKeys, at, part.pieceKeys, corners);
        }
        AppendAt(ws.points, points, part.points, part.pointCount);
        for (const SliceWorkspace::SubmeshEnd& end : part.ends) {
            ws.upperEnds[end.submesh] = upperRuns + end.upperRuns;
            ws.lowerEnds[end.submesh] = lowerRuns + end.lowerRuns;
            ws.upperTriangleEnds[end.submesh] = upperTriangles + end.upperTriangles;
            ws.lowerTriangleEnds[end.submesh] = lowerTriangles + end.lowerTriangles;
            hasUpper[end.submesh] = hasUpper[end.submesh] || end.hasUpper;
            hasLower[end.submesh] = hasLower[end.submesh] || end.hasLower;
        }
        upperRuns += partUpperRuns;
        lowerRuns += partLowerRuns;
        upperTriangles += part.ends.empty() ? 0 : part.ends.back().upperTriangles;
        lowerTriangles += part.ends.empty() ? 0 : part.ends.back().lowerTriangles;
        pieces += part.pieceCount;
        points += part.pointCount;
    }
    ws.pieceCount = pieces;
    ws.pointCount = points;
}

// Sorts every triangle of the mesh to its side: whole ones by reference, split ones as pieces.
template <class Splitter>
SliceResult SortTriangles(const MeshView& mesh, const Splitter& splitter, std::size_t threads,
                          std::size_t workers, bool keys, SliceWorkspace& ws, bool& anyValid,
                          bool& firstHasTriangles) {
    std::size_t usable = 0;
    const SliceResult listError = detail::CheckIndexLists(mesh, usable);
    const Flags flags = splitter.flags;
    std::vector<std::uint8_t>& hasUpperStorage = ws.submeshHasUpper;
    std::vector<std::uint8_t>& hasLowerStorage = ws.submeshHasLower;
    if (ws.parts.size() < std::max<std::size_t>(workers, 1)) {
        ws.parts.resize(std::max<std::size_t>(workers, 1));
    }
    detail::SplitIntoRanges(mesh, usable, workers, ws.parts);
    ws.upperEnds.clear();
    ws.lowerEnds.clear();
    ws.upperTriangleEnds.clear();
    ws.lowerTriangleEnds.clear();
    anyValid = false;
    firstHasTriangles = false;
    if (workers == 1) {
        SliceWorkspace::Part& part = ws.parts[0];
        part.ends.clear();
        detail::SortTarget<SliceWorkspace> target(ws, flags);
        const SliceResult sorted =
            detail::SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
        if (sorted.isError()) {
            return sorted;
        }
        for (const SliceWorkspace::SubmeshEnd& end : part.ends) {
            ws.upperEnds.push_back(end.upperRuns);
            ws.lowerEnds.push_back(end.lowerRuns);
            ws.upperTriangleEnds.push_back(end.upperTriangles);
            ws.lowerTriangleEnds.push_back(end.lowerTriangles);
            anyValid = anyValid || (end.hasUpper && end.hasLower);
            if (end.submesh == 0) {
                firstHasTriangles = end.hasUpper || end.hasLower;
            }
        }
    } else {
        detail::ParallelChunks(threads, workers, [&](std::size_t w) {
            SliceWorkspace::Part& part = ws.parts[w];
            part.ends.clear();
            detail::SortTarget<SliceWorkspace::Part> target(part, flags);
            part.result =
                detail::SortRanges(mesh, ws.vertexSides.data(), part.ranges, splitter, target, part.ends);
        });
        for (std::size_t w = 0; w < workers; ++w) {
            if (ws.parts[w].result.isError()) {
                return ws.parts[w].result;
            }
        }
        hasUpperStorage.assign(usable, 0);
        hasLowerStorage.assign(usable, 0);
        JoinParts(workers, usable, flags, keys, ws, hasUpperStorage, hasLowerStorage);
        for (std::size_t s = 0; s < usable; ++s) {
            anyValid = anyValid || (hasUpperStorage[s] != 0 && hasLowerStorage[s] != 0);
        }
        firstHasTriangles = usable > 0 && (hasUpperStorage[0] != 0 || hasLowerStorage[0] != 0);
    }
    if (listError.isError()) {
        return listError;
    }
    SliceResult outcome;
    outcome.status = anyValid ? SliceResult::Status::Cut : SliceResult::Status::NotCut;
    return outcome;
}

using ShareStart = SliceWorkspace::Share;

// Writes one attribute of `count` triangles of a side from `start`, three corners each, in submesh
// order: a run of whole triangles through the source's index list, a run of pieces straight from
// their arrays. out is where the first of them goes.
template <class T>
void CopyAttribute(const MeshView& mesh, const std::vector<Run>& runs, const std::vector<std::size_t>& ends,
                   const T* const source, const T* const pieces, T* out, ShareStart start,
                   std::size_t count) {
    detail::WalkSide(
        mesh, runs, ends, start, count,
        [&](std::size_t, const std::uint32_t* from, std::size_t n) {
            for (std::size_t t = 0; t < n; ++t) {
                out[0] = source[from[0]];
                out[1] = source[from[1]];
                out[2] = source[from[2]];
                from += 3;
                out += 3;
            }
        },
        [&](std::size_t, std::size_t firstPiece, std::size_t n) {
            const T* from = pieces + 3 * firstPiece;
            for (std::size_t t = 0; t < n; ++t) {
                out[0] = from[0];
                out[1] = from[1];
                out[2] = from[2];
                from += 3;
                out += 3;
            }
        });
}

// Sizes one hull's arrays for its side walls and cap and works out each worker's share of the
// walls; false (and out empty) when its side has no triangle.
bool PrepareHull(const MeshView& mesh, const SliceWorkspace& ws, Flags flags, std::size_t capTriangles,
                 std::uint32_t crossIndex, bool isUpper, std::size_t workers, std::vector<ShareStart>& starts,
                 HullMesh& out) {
    const std::vector<Run>& runs = isUpper ? ws.upperRuns : ws.lowerRuns;
    const std::vector<std::size_t>& ends = isUpper ? ws.upperEnds : ws.lowerEnds;
    const std::vector<std::size_t>& triangleEnds = isUpper ? ws.upperTriangleEnds : ws.lowerTriangleEnds;
    const std::size_t triangleCount = triangleEnds.empty() ? 0 : triangleEnds.back();
    if (triangleCount == 0) {
        out.Clear();
        return false;
    }
    const std::size_t submeshCount = mesh.submeshes.size();
    const bool capAppended = capTriangles > 0 && crossIndex >= submeshCount;
    SizeArrays((triangleCount + capTriangles) * 3, flags, out);
    out.submeshes.resize(submeshCount + (capAppended ? 1 : 0));
    std::size_t begin = 0;
    for (std::size_t s = 0; s < submeshCount; ++s) {
        out.submeshes[s].resize((triangleEnds[s] - begin) * 3);
        begin = triangleEnds[s];
    }
    if (capAppended) {
        out.submeshes[submeshCount].clear();
    }
    if (workers > 1) {
        detail::ShareTriangles(runs, ends.back(), triangleCount, workers, starts);
    } else {
        starts.assign({ShareStart{}, ShareStart{ends.back(), 0, triangleCount}});
    }
    return true;
}

// Worker w's share of one hull's side walls, in submesh order.
void FillHull(const MeshView& mesh, const SliceWorkspace& ws, Flags flags, bool isUpper,
              const std::vector<ShareStart>& starts, std::size_t w, HullMesh& out) {
    const std::vector<Run>& runs = isUpper ? ws.upperRuns : ws.lowerRuns;
    const std::vector<std::size_t>& ends = isUpper ? ws.upperEnds : ws.lowerEnds;
    const ShareStart start = starts[w];
    const std::size_t n = starts[w + 1].triangle - start.triangle;
    const std::size_t at = 3 * start.triangle;
    // One attribute at a time: each pass keeps a single output stream and few live registers.
    CopyAttribute(mesh, runs, ends, mesh.positions.data(), ws.piecePositions.data(),
                  out.positions.data() + at, start, n);
    if (flags.uv) {
        CopyAttribute(mesh, runs, ends, mesh.uvs.data(), ws.pieceUvs.data(), out.uvs.data() + at, start, n);
    }
    if (flags.normal) {
        CopyAttribute(mesh, runs, ends, mesh.normals.data(), ws.pieceNormals.data(), out.normals.data() + at,
                      start, n);
    }
    if (flags.tangent) {
        CopyAttribute(mesh, runs, ends, mesh.tangents.data(), ws.pieceTangents.data(),
                      out.tangents.data() + at, start, n);
    }
    // Unindexed: each submesh's indices count up from where the previous one ended.
    const std::size_t first = 3 * start.triangle;
    const std::size_t last = 3 * starts[w + 1].triangle;
    std::size_t listStart = 0;
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        std::uint32_t* const written = out.submeshes[s].data();
        const std::size_t size = out.submeshes[s].size();
        const std::size_t from = std::max(first, listStart);
        const std::size_t to = std::min(last, listStart + size);
        for (std::size_t i = from; i < to; ++i) {
            written[i - listStart] = static_cast<std::uint32_t>(i);
        }
        listStart += size;
    }
}

// Cuts a hull's arrays back to n vertices once the cap's size is known; shrinking keeps capacity.
void TrimArrays(std::size_t n, Flags flags, HullMesh& out) {
    out.positions.resize(n);
    if (flags.uv) {
        out.uvs.resize(n);
    }
    if (flags.normal) {
        out.normals.resize(n);
    }
    if (flags.tangent) {
        out.tangents.resize(n);
    }
}

// Both hulls from the sorted runs, the workers sharing out each hull's side walls while one of them
// closes the cut (triangulateCap, which fills ws.cap and says whether there is a cap), then the caps.
// The side walls come first in each hull, so they are written into arrays sized for the most
// triangles the cap can have (capBound), cut back to its true size afterwards.
template <class TriangulateCap>
void WriteHulls(const MeshView& mesh, SliceWorkspace& ws, Flags flags, std::size_t capBound,
                const TriangulateCap& triangulateCap, std::uint32_t crossIndex, std::size_t threads,
                std::size_t workers, SlicedHull& out) {
    HullMesh& upper = out.upperStorage();
    HullMesh& lower = out.lowerStorage();
    const bool hasUpper =
        PrepareHull(mesh, ws, flags, capBound, crossIndex, true, workers, ws.upperShares, upper);
    const bool hasLower =
        PrepareHull(mesh, ws, flags, capBound, crossIndex, false, workers, ws.lowerShares, lower);
    bool capped = false;
    // Part 0 is the cap, taken first: it is the one piece of work that cannot be shared.
    detail::ParallelChunks(threads, workers + 1, [&](std::size_t c) {
        if (c == 0) {
            capped = triangulateCap();
            return;
        }
        if (hasUpper) {
            FillHull(mesh, ws, flags, true, ws.upperShares, c - 1, upper);
        }
        if (hasLower) {
            FillHull(mesh, ws, flags, false, ws.lowerShares, c - 1, lower);
        }
    });
    const std::span<const Triangle> crossSection =
        capped ? std::span<const Triangle>(ws.cap) : std::span<const Triangle>();
    const std::size_t submeshCount = mesh.submeshes.size();
    const std::size_t capTarget = crossIndex >= submeshCount ? submeshCount : crossIndex;
    for (const bool isUpper : {true, false}) {
        if (!(isUpper ? hasUpper : hasLower)) {
            continue;
        }
        HullMesh& hull = isUpper ? upper : lower;
        const std::size_t walls = (isUpper ? ws.upperShares : ws.lowerShares).back().triangle;
        TrimArrays(3 * (walls + crossSection.size()), flags, hull);
        if (crossSection.empty()) {
            hull.submeshes.resize(submeshCount);
        } else {
            WriteCap(crossSection, capTarget, isUpper, flags, static_cast<std::uint32_t>(3 * walls), hull);
        }
    }
    out.SetPresent(hasUpper, hasLower);
}

}  // namespace

SliceResult Slicer::SliceSubmeshes(const MeshView& mesh, const Plane& pl,
                                   std::vector<SlicedSubmesh>& submeshes, std::vector<glm::vec3>& points,
                                   IntersectionResult& result) {
    points.clear();
    submeshes.resize(mesh.submeshes.size());
    const Flags flags{mesh.HasUV(), mesh.HasNormal(), mesh.HasTangent()};
    const std::size_t vertexCount = mesh.positions.size();
    bool anyValid = false;

    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::span<const std::uint32_t> indices = mesh.submeshes[s];
        SlicedSubmesh& submesh = submeshes[s];
        submesh.Clear();
        if (indices.size() % 3 != 0) {
            return IncompleteError(s, indices.size());
        }
        for (std::size_t j = 0; j < indices.size(); j += 3) {
            const std::uint32_t i0 = indices[j];
            const std::uint32_t i1 = indices[j + 1];
            const std::uint32_t i2 = indices[j + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                const std::size_t at = i0 >= vertexCount ? j : (i1 >= vertexCount ? j + 1 : j + 2);
                return IndexError(s, at, indices[at], vertexCount);
            }
            const Triangle tri = SourceTriangle(mesh, flags, i0, i1, i2);
            const SideOfPlane sa = pl.SideOf(tri.positionA());
            const SideOfPlane sb = pl.SideOf(tri.positionB());
            const SideOfPlane sc = pl.SideOf(tri.positionC());
            // Most triangles lie wholly on one side; only the others need the split.
            if (!(sa == sb && sb == sc) && tri.Split(pl, result)) {
                AddSplit(result, submesh, points);
            } else {
                (WholeGoesUp(sa, sb, sc) ? submesh.upperHull : submesh.lowerHull).push_back(tri);
            }
        }
        anyValid = anyValid || submesh.isValid();
    }

    SliceResult outcome;
    outcome.status = anyValid ? SliceResult::Status::Cut : SliceResult::Status::NotCut;
    return outcome;
}

bool Slicer::CreateHull(std::span<const SlicedSubmesh> meshes, std::size_t total,
                        std::span<const Triangle> crossSection, std::uint32_t crossIndex, bool isUpper,
                        HullMesh& out) {
    out.Clear();
    if (total < 1 || meshes.empty()) {
        return false;
    }
    const std::size_t capCount = crossSection.size();
    // Only the first submesh decides which attributes the hull carries.
    const bool hasUV = meshes[0].hasUV();
    const bool hasNormal = meshes[0].hasNormal();
    const bool hasTangent = meshes[0].hasTangent();

    const Flags flags{hasUV, hasNormal, hasTangent};
    SizeArrays((total + capCount) * 3, flags, out);
    // Sized once to the final count, so that a steady stream of cuts keeps every index array.
    const bool capAppended = capCount >= 1 && crossIndex >= meshes.size();
    out.submeshes.resize(meshes.size() + (capAppended ? 1 : 0));

    std::uint32_t i = 0;
    for (std::size_t s = 0; s < meshes.size(); ++s) {
        const std::vector<Triangle>& side = isUpper ? meshes[s].upperHull : meshes[s].lowerHull;
        std::vector<std::uint32_t>& idx = out.submeshes[s];
        idx.resize(side.size() * 3);
        for (std::size_t j = 0; j < side.size(); ++j) {
            WriteTriangle(side[j], flags, i, out);
            idx[3 * j] = i;
            idx[3 * j + 1] = i + 1;
            idx[3 * j + 2] = i + 2;
            i += 3;
        }
    }

    if (capCount >= 1) {
        // The cap faces away from the hull: as triangulated (against the plane normal) on the upper
        // hull, with two corners swapped on the lower one.
        WriteCap(crossSection, capAppended ? out.submeshes.size() - 1 : crossIndex, isUpper, flags, i, out);
    }
    return true;
}

void Slicer::CreateFrom(std::span<const SlicedSubmesh> meshes, std::span<const Triangle> cross,
                        std::uint32_t crossIndex, SlicedHull& out) {
    std::size_t upperTotal = 0;
    std::size_t lowerTotal = 0;
    for (const SlicedSubmesh& submesh : meshes) {
        upperTotal += submesh.upperHull.size();
        lowerTotal += submesh.lowerHull.size();
    }
    const bool upper = CreateHull(meshes, upperTotal, cross, crossIndex, true, out.upperStorage());
    const bool lower = CreateHull(meshes, lowerTotal, cross, crossIndex, false, out.lowerStorage());
    out.SetPresent(upper, lower);
}

SliceResult Slicer::Slice(const MeshView& mesh, const Plane& pl, const TextureRegion& region,
                          std::uint32_t crossIndex, SlicedHull& out, SliceWorkspace& ws,
                          const SliceOptions& options) {
    out.SetPresent(false, false);
    // The work is shared out in more parts than there are threads, taken as threads come free.
    const std::size_t threads = WorkerCount(options.threads, TriangleTotal(mesh));
    const std::size_t workers = threads > 1 ? kPartsPerThread * threads : 1;
    ClassifyVertices(mesh, pl, options, threads, workers, ws);
    const Flags meshFlags{mesh.HasUV(), mesh.HasNormal(), mesh.HasTangent()};
    bool anyValid = false;
    bool firstHasTriangles = false;
    const SliceResult outcome =
        options.IsDefaultCut()
            ? SortTriangles(mesh, GameSplitter{mesh, meshFlags, pl}, threads, workers, false, ws, anyValid,
                            firstHasTriangles)
            : SortTriangles(mesh,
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
                   : Triangulator::MonotoneChain(points, pl.normal(), ws.cap, region, ws.triangulator,
                                                 options.Tolerance());
    };
    // Only the first submesh decides which attributes the hulls carry: none when it is empty.
    const Flags flags{firstHasTriangles && mesh.HasUV(), firstHasTriangles && mesh.HasNormal(),
                      firstHasTriangles && mesh.HasTangent()};
    if (options.weld) {
        detail::WriteWeldedHulls(mesh, ws, flags, triangulateCap, crossIndex, threads, workers, out);
    } else {
        // The convex cap fans its hull's corners, at most all the points; the exact one ear-clips
        // its loops, a triangle per edge and two per hole at most, edges being pairs of points.
        const std::size_t n = points.size();
        const std::size_t capBound = options.cap == CapMode::Exact ? n : (n >= 3 ? n - 2 : 0);
        WriteHulls(mesh, ws, flags, capBound, triangulateCap, crossIndex, threads, workers, out);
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
