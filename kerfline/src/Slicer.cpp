// Cuts a mesh by splitting every triangle against the plane, closes both halves with the convex cap
// of the crossing points, and writes each half unindexed (three vertices per triangle).
#include "kerfline/Slicer.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "TriangleSplit.h"
#include "VectorMath.h"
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

using Flags = detail::AttributeFlags;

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
}

SliceResult IndexError(std::size_t submesh, std::size_t position, std::uint32_t value, std::size_t vertexCount) {
    SliceResult error;
    error.status = SliceResult::Status::IndexOutOfRange;
    error.submesh = static_cast<std::uint32_t>(submesh);
    error.position = position;
    error.value = value;
    error.vertexCount = vertexCount;
    return error;
}

SliceResult IncompleteError(std::size_t submesh, std::size_t count) {
    SliceResult error;
    error.status = SliceResult::Status::IncompleteTriangle;
    error.submesh = static_cast<std::uint32_t>(submesh);
    error.value = count;
    return error;
}

Triangle SourceTriangle(const MeshView& mesh, Flags flags, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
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

// The side a triangle that is not split goes to: its last corner off the plane decides, and a
// triangle in the plane counts as upper.
bool WholeGoesUp(SideOfPlane sa, SideOfPlane sb, SideOfPlane sc) {
    SideOfPlane side = sc;
    if (side == SideOfPlane::ON) {
        side = sb;
    }
    if (side == SideOfPlane::ON) {
        side = sa;
    }
    return side != SideOfPlane::DOWN;
}

// Every attribute array of the pieces at least as long as the positions, for the attributes the
// mesh has.
void MatchPieceArrays(SliceWorkspace& ws, Flags flags) {
    const std::size_t n = ws.piecePositions.size();
    if (flags.uv && ws.pieceUvs.size() < n) {
        ws.pieceUvs.resize(n);
    }
    if (flags.normal && ws.pieceNormals.size() < n) {
        ws.pieceNormals.resize(n);
    }
    if (flags.tangent && ws.pieceTangents.size() < n) {
        ws.pieceTangents.resize(n);
    }
}

// Appends to a workspace list that keeps its largest size from earlier cuts, so that appending is a
// store and a count; the list grows only when a cut needs more than any before.
template <class T>
class Appender {
public:
    explicit Appender(std::vector<T>& list) : m_list(list), m_data(list.data()), m_capacity(list.size()) {}

    void Push(const T& value) {
        if (m_count == m_capacity) {
            Grow();
        }
        m_data[m_count++] = value;
    }
    std::size_t Count() const { return m_count; }
    void Truncate(std::size_t count) { m_count = count; }
    T& Last() { return m_data[m_count - 1]; }

private:
    void Grow() {
        m_list.resize(std::max<std::size_t>(2 * m_capacity, 64));
        m_data = m_list.data();
        m_capacity = m_list.size();
    }

    std::vector<T>& m_list;
    T* m_data;
    std::size_t m_capacity;
    std::size_t m_count = 0;
};

// One side's list of runs. A piece numbered right after the last one lengthens that run.
class SideList {
public:
    explicit SideList(std::vector<SliceWorkspace::Run>& runs) : m_runs(runs) {}

    void AddWholeRun(std::size_t start, std::size_t count) {
        m_runs.Push({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count)});
        m_nextPiece = kNone;
        m_triangles += count;
    }
    void AddPiece(std::uint32_t piece) {
        if (piece == m_nextPiece) {
            ++m_runs.Last().count;
        } else {
            m_runs.Push({SliceWorkspace::kPiece | piece, 1});
        }
        m_nextPiece = piece + std::size_t{1};
        ++m_triangles;
    }
    std::size_t RunCount() const { return m_runs.Count(); }
    std::size_t TriangleCount() const { return m_triangles; }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    Appender<SliceWorkspace::Run> m_runs;
    std::size_t m_nextPiece = kNone;
    std::size_t m_triangles = 0;
};

// Files the pieces of a split straight into the side lists, and its crossing points into the
// cap's list.
struct PieceSink {
    SliceWorkspace& ws;
    Flags flags;
    SideList& upper;
    SideList& lower;
    Appender<glm::vec3>& points;
    bool added = false;

    void Point(glm::vec3 q) { points.Push(q); }
    void Upper(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
        upper.AddPiece(Add(a, b, c));
    }
    void Lower(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
        lower.AddPiece(Add(a, b, c));
    }

private:
    // The source's attribute flags are the mesh's, so the mesh's flags choose what to keep.
    std::uint32_t Add(const detail::SplitCorner& a, const detail::SplitCorner& b, const detail::SplitCorner& c) {
        const std::uint32_t piece = ws.pieceCount++;
        const std::size_t i = 3 * static_cast<std::size_t>(piece);
        if (i + 3 > ws.piecePositions.size()) {
            ws.piecePositions.resize(std::max<std::size_t>(2 * ws.piecePositions.size(), 96));
            MatchPieceArrays(ws, flags);
        }
        glm::vec3* const positions = ws.piecePositions.data() + i;
        positions[0] = a.position;
        positions[1] = b.position;
        positions[2] = c.position;
        if (flags.uv) {
            glm::vec2* const uvs = ws.pieceUvs.data() + i;
            uvs[0] = a.attributes.uv;
            uvs[1] = b.attributes.uv;
            uvs[2] = c.attributes.uv;
        }
        if (flags.normal) {
            glm::vec3* const normals = ws.pieceNormals.data() + i;
            normals[0] = a.attributes.normal;
            normals[1] = b.attributes.normal;
            normals[2] = c.attributes.normal;
        }
        if (flags.tangent) {
            glm::vec4* const tangents = ws.pieceTangents.data() + i;
            tangents[0] = a.attributes.tangent;
            tangents[1] = b.attributes.tangent;
            tangents[2] = c.attributes.tangent;
        }
        added = true;
        return piece;
    }
};

// A corner of a source triangle, read from the mesh; attributes the mesh lacks stay zero.
detail::SplitCorner SourceCorner(const MeshView& mesh, Flags flags, std::uint32_t i) {
    detail::SplitCorner corner;
    corner.position = mesh.positions[i];
    if (flags.uv) {
        corner.attributes.uv = mesh.uvs[i];
    }
    if (flags.normal) {
        corner.attributes.normal = mesh.normals[i];
    }
    if (flags.tangent) {
        corner.attributes.tangent = mesh.tangents[i];
    }
    return corner;
}

// The side test of Plane::SideOf as arithmetic: UP 0, DOWN 1, ON 2 (also for a NaN distance).
std::uint8_t SideCode(const Plane& pl, glm::vec3 p) {
    const float d = glm::dot(pl.normal(), p) - pl.dist();
    const int up = d > Intersector::Epsilon;
    const int down = d < -Intersector::Epsilon;
    static_assert(static_cast<int>(SideOfPlane::UP) == 0 && static_cast<int>(SideOfPlane::DOWN) == 1 &&
                  static_cast<int>(SideOfPlane::ON) == 2);
    return static_cast<std::uint8_t>(2 - 2 * up - down);
}

// Sorts every triangle of the mesh to its side: whole ones by reference, split ones as pieces.
SliceResult SortTriangles(const MeshView& mesh, const Plane& pl, SliceWorkspace& ws, bool& anyValid,
                          bool& firstHasTriangles) {
    ws.pieceCount = 0;
    ws.pointCount = 0;
    ws.upperEnds.clear();
    ws.lowerEnds.clear();
    ws.upperTriangleEnds.clear();
    ws.lowerTriangleEnds.clear();
    const Flags flags{mesh.HasUV(), mesh.HasNormal(), mesh.HasTangent()};
    MatchPieceArrays(ws, flags);
    const std::size_t vertexCount = mesh.positions.size();

    // Each vertex is shared by several triangles: classify it once.
    if (ws.vertexSides.size() < vertexCount) {
        ws.vertexSides.resize(vertexCount);
    }
    std::uint8_t* const sides = ws.vertexSides.data();
    const glm::vec3* const positions = mesh.positions.data();
    for (std::size_t v = 0; v < vertexCount; ++v) {
        sides[v] = SideCode(pl, positions[v]);
    }

    SideList upper(ws.upperRuns);
    SideList lower(ws.lowerRuns);
    Appender<glm::vec3> points(ws.points);
    anyValid = false;
    firstHasTriangles = false;
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::span<const std::uint32_t> indices = mesh.submeshes[s];
        if (indices.size() % 3 != 0) {
            return IncompleteError(s, indices.size());
        }
        if (indices.size() >= SliceWorkspace::kPiece) {
            SliceResult error = IncompleteError(s, indices.size());
            error.status = SliceResult::Status::TooManyIndices;
            return error;
        }
        const std::size_t upperStart = upper.TriangleCount();
        const std::size_t lowerStart = lower.TriangleCount();
        // The run of whole triangles being gathered, kept here rather than in a list so that most
        // triangles cost a comparison and a count. Any split, or a change of side, ends it.
        std::size_t runStart = 0;
        std::size_t runCount = 0;
        bool runUp = false;
        auto endRun = [&] {
            if (runCount != 0) {
                (runUp ? upper : lower).AddWholeRun(runStart, runCount);
                runCount = 0;
            }
        };
        const std::uint32_t* const index = indices.data();
        for (std::size_t j = 0; j < indices.size(); j += 3) {
            const std::uint32_t i0 = index[j];
            const std::uint32_t i1 = index[j + 1];
            const std::uint32_t i2 = index[j + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                const std::size_t at = i0 >= vertexCount ? j : (i1 >= vertexCount ? j + 1 : j + 2);
                return IndexError(s, at, indices[at], vertexCount);
            }
            const auto sa = static_cast<SideOfPlane>(sides[i0]);
            const auto sb = static_cast<SideOfPlane>(sides[i1]);
            const auto sc = static_cast<SideOfPlane>(sides[i2]);
            if (!(sa == sb && sb == sc)) {
                endRun();
                const detail::SplitCorner ca = SourceCorner(mesh, flags, i0);
                const detail::SplitCorner cb = SourceCorner(mesh, flags, i1);
                const detail::SplitCorner cc = SourceCorner(mesh, flags, i2);
                const std::size_t pointsBefore = points.Count();
                PieceSink sink{ws, flags, upper, lower, points};
                detail::SplitTriangle(pl, ca, cb, cc, flags, sa, sb, sc, sink);
                if (sink.added) {
                    continue;
                }
                // A missed crossing leaves the triangle whole, and its points out of the cap.
                points.Truncate(pointsBefore);
            }
            const bool up = WholeGoesUp(sa, sb, sc);
            if (runCount != 0 && up == runUp) {
                ++runCount;
            } else {
                endRun();
                runStart = j;
                runCount = 1;
                runUp = up;
            }
        }
        endRun();
        ws.upperEnds.push_back(upper.RunCount());
        ws.lowerEnds.push_back(lower.RunCount());
        ws.upperTriangleEnds.push_back(upper.TriangleCount());
        ws.lowerTriangleEnds.push_back(lower.TriangleCount());
        const bool hasUpper = upper.TriangleCount() > upperStart;
        const bool hasLower = lower.TriangleCount() > lowerStart;
        anyValid = anyValid || (hasUpper && hasLower);
        if (s == 0) {
            firstHasTriangles = hasUpper || hasLower;
        }
    }
    ws.pointCount = points.Count();
    SliceResult outcome;
    outcome.status = anyValid ? SliceResult::Status::Cut : SliceResult::Status::NotCut;
    return outcome;
}

// Writes one attribute of every triangle of a side, three corners each, in submesh order: a run of
// whole triangles through the source's index list, a run of pieces straight from their arrays.
template <class T>
void CopyAttribute(const MeshView& mesh, const std::vector<SliceWorkspace::Run>& runs,
                   const std::vector<std::size_t>& ends, const T* const source, const T* const pieces, T* out) {
    const SliceWorkspace::Run* const run = runs.data();
    std::size_t begin = 0;
    for (std::size_t s = 0; s < ends.size(); ++s) {
        const std::uint32_t* const indices = mesh.submeshes[s].data();
        const std::size_t end = ends[s];
        for (std::size_t r = begin; r < end; ++r) {
            const std::uint32_t first = run[r].first;
            const std::uint32_t count = run[r].count;
            if ((first & SliceWorkspace::kPiece) != 0) {
                const T* from = pieces + 3 * static_cast<std::size_t>(first & ~SliceWorkspace::kPiece);
                for (std::uint32_t t = 0; t < count; ++t) {
                    out[0] = from[0];
                    out[1] = from[1];
                    out[2] = from[2];
                    from += 3;
                    out += 3;
                }
            } else {
                const std::uint32_t* from = indices + first;
                for (std::uint32_t t = 0; t < count; ++t) {
                    out[0] = source[from[0]];
                    out[1] = source[from[1]];
                    out[2] = source[from[2]];
                    from += 3;
                    out += 3;
                }
            }
        }
        begin = end;
    }
}

// One hull from the sorted runs, in submesh order, then the cap.
bool WriteHull(const MeshView& mesh, const SliceWorkspace& ws, Flags flags, std::span<const Triangle> crossSection,
               std::uint32_t crossIndex, bool isUpper, HullMesh& out) {
    const std::vector<SliceWorkspace::Run>& runs = isUpper ? ws.upperRuns : ws.lowerRuns;
    const std::vector<std::size_t>& ends = isUpper ? ws.upperEnds : ws.lowerEnds;
    const std::vector<std::size_t>& triangleEnds = isUpper ? ws.upperTriangleEnds : ws.lowerTriangleEnds;
    const std::size_t triangleCount = triangleEnds.empty() ? 0 : triangleEnds.back();
    if (triangleCount == 0) {
        out.Clear();
        return false;
    }
    const std::size_t submeshCount = mesh.submeshes.size();
    const bool capAppended = !crossSection.empty() && crossIndex >= submeshCount;
    SizeArrays((triangleCount + crossSection.size()) * 3, flags, out);
    out.submeshes.resize(submeshCount + (capAppended ? 1 : 0));

    // One attribute at a time: each pass keeps a single output stream and few live registers.
    CopyAttribute(mesh, runs, ends, mesh.positions.data(), ws.piecePositions.data(), out.positions.data());
    if (flags.uv) {
        CopyAttribute(mesh, runs, ends, mesh.uvs.data(), ws.pieceUvs.data(), out.uvs.data());
    }
    if (flags.normal) {
        CopyAttribute(mesh, runs, ends, mesh.normals.data(), ws.pieceNormals.data(), out.normals.data());
    }
    if (flags.tangent) {
        CopyAttribute(mesh, runs, ends, mesh.tangents.data(), ws.pieceTangents.data(), out.tangents.data());
    }
    // Unindexed: each submesh's indices count up from where the previous one ended.
    std::uint32_t i = 0;
    std::size_t begin = 0;
    for (std::size_t s = 0; s < submeshCount; ++s) {
        std::vector<std::uint32_t>& idx = out.submeshes[s];
        idx.resize((triangleEnds[s] - begin) * 3);
        std::uint32_t* const written = idx.data();
        for (std::size_t n = 0; n < idx.size(); ++n) {
            written[n] = i + static_cast<std::uint32_t>(n);
        }
        i += static_cast<std::uint32_t>(idx.size());
        begin = triangleEnds[s];
    }
    if (capAppended) {
        out.submeshes[submeshCount].clear();
    }
    if (!crossSection.empty()) {
        WriteCap(crossSection, capAppended ? submeshCount : crossIndex, isUpper, flags, i, out);
    }
    return true;
}

}  // namespace

SliceResult Slicer::SliceSubmeshes(const MeshView& mesh, const Plane& pl, std::vector<SlicedSubmesh>& submeshes,
                                   std::vector<glm::vec3>& points, IntersectionResult& result) {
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
                          std::uint32_t crossIndex, SlicedHull& out, SliceWorkspace& ws) {
    out.SetPresent(false, false);
    bool anyValid = false;
    bool firstHasTriangles = false;
    const SliceResult outcome = SortTriangles(mesh, pl, ws, anyValid, firstHasTriangles);
    if (!outcome.isCut()) {
        out.Clear();
        return outcome;
    }
    const bool capped = Triangulator::MonotoneChain(std::span<const glm::vec3>(ws.points.data(), ws.pointCount),
                                                    pl.normal(), ws.cap, region, ws.triangulator);
    const std::span<const Triangle> cap = capped ? std::span<const Triangle>(ws.cap) : std::span<const Triangle>();
    // Only the first submesh decides which attributes the hulls carry: none when it is empty.
    const Flags flags{firstHasTriangles && mesh.HasUV(), firstHasTriangles && mesh.HasNormal(),
                      firstHasTriangles && mesh.HasTangent()};
    const bool upper = WriteHull(mesh, ws, flags, cap, crossIndex, true, out.upperStorage());
    const bool lower = WriteHull(mesh, ws, flags, cap, crossIndex, false, out.lowerStorage());
    out.SetPresent(upper, lower);
    return outcome;
}

std::optional<SlicedHull> Slicer::Slice(const MeshView& sharedMesh, const Plane& pl, const TextureRegion& region,
                                        std::uint32_t crossIndex) {
    SliceWorkspace ws;
    SlicedHull hull;
    if (!Slice(sharedMesh, pl, region, crossIndex, hull, ws).isCut()) {
        return std::nullopt;
    }
    return hull;
}

Plane Slicer::LocalPlane(const glm::mat4& worldToLocal, glm::vec3 position, glm::vec3 direction) {
    // Normals go through the inverse transpose so that they stay perpendicular under non-uniform scale.
    const glm::mat3 normalMatrix = glm::inverse(glm::transpose(glm::mat3(worldToLocal)));
    const glm::vec3 localNormal = detail::NormalizedOrZero(normalMatrix * direction);
    const glm::vec3 localPoint = glm::vec3(worldToLocal * glm::vec4(position, 1.0f));
    return Plane(localPoint, localNormal);
}

}  // namespace Kerfline
