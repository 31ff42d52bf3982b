#pragma once

// Sorting the triangles of a mesh to the two sides of a plane, written once for both splits (the
// game's and the watertight one) and for any number of threads. Whole triangles are kept as runs
// of references into the source's index lists, split ones as pieces with their own corners.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "ParallelFor.h"
#include "SliceState.h"
#include "TriangleSplit.h"
#include "kerfline/MeshView.h"
#include "kerfline/SliceResult.h"

namespace Kerfline::detail {

using Flags = AttributeFlags;
using Run = SliceState::Run;

inline SliceResult IndexError(std::size_t submesh, std::size_t position, std::uint32_t value,
                              std::size_t vertexCount) {
    SliceResult error;
    error.status = SliceResult::Status::IndexOutOfRange;
    error.submesh = static_cast<std::uint32_t>(submesh);
    error.position = position;
    error.value = value;
    error.vertexCount = vertexCount;
    return error;
}

inline SliceResult IncompleteError(std::size_t submesh, std::size_t count) {
    SliceResult error;
    error.status = SliceResult::Status::IncompleteTriangle;
    error.submesh = static_cast<std::uint32_t>(submesh);
    error.value = count;
    return error;
}

// The side a triangle that is not split goes to: its last corner off the plane decides, and a
// triangle in the plane counts as upper.
inline bool WholeGoesUp(SideOfPlane sa, SideOfPlane sb, SideOfPlane sc) {
    SideOfPlane side = sc;
    if (side == SideOfPlane::ON) {
        side = sb;
    }
    if (side == SideOfPlane::ON) {
        side = sa;
    }
    return side != SideOfPlane::DOWN;
}

// A corner of a source triangle, read from the mesh; attributes the mesh lacks stay zero.
inline SplitCorner SourceCorner(const MeshView& mesh, Flags flags, std::uint32_t i) {
    SplitCorner corner;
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
    explicit SideList(std::vector<Run>& runs) : m_runs(runs) {}

    void AddWholeRun(std::size_t start, std::size_t count) {
        m_runs.Push({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(count)});
        m_nextPiece = kNone;
        m_triangles += count;
    }
    void AddPiece(std::uint32_t piece) {
        if (piece == m_nextPiece) {
            ++m_runs.Last().count;
        } else {
            m_runs.Push({SliceState::kPiece | piece, 1});
        }
        m_nextPiece = piece + std::size_t{1};
        ++m_triangles;
    }
    // A run belongs to one submesh: the next piece, whatever its number, starts a run of its own.
    void EndSubmesh() { m_nextPiece = kNone; }
    std::size_t RunCount() const { return m_runs.Count(); }
    std::size_t TriangleCount() const { return m_triangles; }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    Appender<Run> m_runs;
    std::size_t m_nextPiece = kNone;
    std::size_t m_triangles = 0;
};

// Every attribute array of the pieces at least as long as the positions, for the attributes the
// mesh has.
template <class Lists>
void MatchPieceArrays(Lists& lists, Flags flags) {
    const std::size_t n = lists.piecePositions.size();
    if (flags.uv && lists.pieceUvs.size() < n) {
        lists.pieceUvs.resize(n);
    }
    if (flags.normal && lists.pieceNormals.size() < n) {
        lists.pieceNormals.resize(n);
    }
    if (flags.tangent && lists.pieceTangents.size() < n) {
        lists.pieceTangents.resize(n);
    }
}

// What one range of triangles filed: its lists, and the counts at the end of each submesh in it.
template <class Lists>
struct SortTarget {
    Lists& lists;
    Flags flags;
    SideList upper;
    SideList lower;
    Appender<glm::vec3> points;

    SortTarget(Lists& l, Flags f)
        : lists(l), flags(f), upper(l.upperRuns), lower(l.lowerRuns), points(l.points) {
        lists.pieceCount = 0;
        MatchPieceArrays(lists, flags);
    }

    // The source's attribute flags are the mesh's, so the mesh's flags choose what to keep.
    std::uint32_t AddPiece(const SplitCorner& a, const SplitCorner& b, const SplitCorner& c) {
        const std::uint32_t piece = lists.pieceCount++;
        const std::size_t i = 3 * static_cast<std::size_t>(piece);
        if (i + 3 > lists.piecePositions.size()) {
            lists.piecePositions.resize(std::max<std::size_t>(2 * lists.piecePositions.size(), 96));
            MatchPieceArrays(lists, flags);
        }
        glm::vec3* const positions = lists.piecePositions.data() + i;
        positions[0] = a.position;
        positions[1] = b.position;
        positions[2] = c.position;
        if (flags.uv) {
            glm::vec2* const uvs = lists.pieceUvs.data() + i;
            uvs[0] = a.attributes.uv;
            uvs[1] = b.attributes.uv;
            uvs[2] = c.attributes.uv;
        }
        if (flags.normal) {
            glm::vec3* const normals = lists.pieceNormals.data() + i;
            normals[0] = a.attributes.normal;
            normals[1] = b.attributes.normal;
            normals[2] = c.attributes.normal;
        }
        if (flags.tangent) {
            glm::vec4* const tangents = lists.pieceTangents.data() + i;
            tangents[0] = a.attributes.tangent;
            tangents[1] = b.attributes.tangent;
            tangents[2] = c.attributes.tangent;
        }
        return piece;
    }
};

using SubmeshEnd = SliceState::SubmeshEnd;
using TriangleRange = SliceState::Range;

// Files the triangles of `ranges` (in order) into target; a Splitter splits the triangles that
// straddle the plane: Split(target, j, i0, i1, i2, sa, sb, sc) → whether pieces were filed, and
// Whole(target, i0, i1, i2, sa, sb, sc, up) sees each triangle that stays whole. InPlaneGoesUp
// places a triangle lying in the plane, and InPlaneCounts says whether it makes its side cut.
template <class Splitter, class Lists>
SliceResult SortRanges(const MeshView& mesh, const std::uint8_t* sides, std::span<const TriangleRange> ranges,
                       Splitter& splitter, SortTarget<Lists>& target, std::vector<SubmeshEnd>& ends) {
    const std::size_t vertexCount = mesh.positions.size();
    for (const TriangleRange& range : ranges) {
        const std::size_t s = range.submesh;
        const std::size_t upperStart = target.upper.TriangleCount();
        const std::size_t lowerStart = target.lower.TriangleCount();
        std::size_t planeUpper = 0;
        std::size_t planeLower = 0;
        // The run of whole triangles being gathered, kept here rather than in a list so that most
        // triangles cost a comparison and a count. Any split, or a change of side, ends it.
        std::size_t runStart = 0;
        std::size_t runCount = 0;
        bool runUp = false;
        auto endRun = [&] {
            if (runCount != 0) {
                (runUp ? target.upper : target.lower).AddWholeRun(runStart, runCount);
                runCount = 0;
            }
        };
        const std::uint32_t* const index = mesh.submeshes[s].data();
        for (std::size_t j = 3 * range.first; j < 3 * range.last; j += 3) {
            const std::uint32_t i0 = index[j];
            const std::uint32_t i1 = index[j + 1];
            const std::uint32_t i2 = index[j + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                const std::size_t at = i0 >= vertexCount ? j : (i1 >= vertexCount ? j + 1 : j + 2);
                return IndexError(s, at, index[at], vertexCount);
            }
            const auto sa = static_cast<SideOfPlane>(sides[i0]);
            const auto sb = static_cast<SideOfPlane>(sides[i1]);
            const auto sc = static_cast<SideOfPlane>(sides[i2]);
            if (!(sa == sb && sb == sc)) {
                endRun();
                if (splitter.Split(target, i0, i1, i2, sa, sb, sc)) {
                    continue;
                }
            }
            const bool inPlane = sa == SideOfPlane::ON && sb == SideOfPlane::ON && sc == SideOfPlane::ON;
            const bool up = inPlane ? splitter.InPlaneGoesUp(i0, i1, i2) : WholeGoesUp(sa, sb, sc);
            if (inPlane && !splitter.InPlaneCounts()) {
                ++(up ? planeUpper : planeLower);
            }
            splitter.Whole(target, i0, i1, i2, sa, sb, sc, up);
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
        target.upper.EndSubmesh();
        target.lower.EndSubmesh();
        // A side counts as cut when it has triangles other than those in the plane that do not count.
        ends.push_back({s, target.upper.RunCount(), target.lower.RunCount(), target.upper.TriangleCount(),
                        target.lower.TriangleCount(), target.upper.TriangleCount() > upperStart + planeUpper,
                        target.lower.TriangleCount() > lowerStart + planeLower});
    }
    target.lists.pointCount = target.points.Count();
    return SliceResult{};
}

// Index lists that cannot be cut at all, in submesh order: the first one's error, or NotCut.
inline SliceResult CheckIndexLists(const MeshView& mesh, std::size_t& usable) {
    usable = mesh.submeshes.size();
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::size_t size = mesh.submeshes[s].size();
        if (size % 3 != 0 || size >= SliceState::kPiece) {
            usable = s;
            SliceResult error = IncompleteError(s, size);
            if (size % 3 == 0) {
                error.status = SliceResult::Status::TooManyIndices;
            }
            return error;
        }
    }
    return SliceResult{};
}

// Cuts [0, usable) submeshes' triangles into `parts` ranges of about equal size, in order.
inline void SplitIntoRanges(const MeshView& mesh, std::size_t usable, std::size_t parts,
                            std::vector<SliceState::Part>& out) {
    std::size_t total = 0;
    for (std::size_t s = 0; s < usable; ++s) {
        total += mesh.submeshes[s].size() / 3;
    }
    out.resize(parts);
    for (SliceState::Part& p : out) {
        p.ranges.clear();
    }
    const std::size_t share = (total + parts - 1) / std::max<std::size_t>(parts, 1);
    std::size_t part = 0;
    std::size_t filled = 0;
    for (std::size_t s = 0; s < usable; ++s) {
        const std::size_t count = mesh.submeshes[s].size() / 3;
        std::size_t first = 0;
        // An empty submesh still gets its end recorded.
        if (count == 0) {
            out[part].ranges.push_back({s, 0, 0});
            continue;
        }
        while (first < count) {
            // The last part takes what is left; the others stop at their share.
            const std::size_t room = part + 1 == parts ? count - first : share - filled;
            const std::size_t take = std::min(count - first, room);
            out[part].ranges.push_back({s, first, first + take});
            first += take;
            filled += take;
            if (filled >= share && part + 1 < parts) {
                ++part;
                filled = 0;
            }
        }
    }
}

using ShareStart = SliceState::Share;

// Each worker's start, for shares of equal numbers of a side's triangles; one more for the end.
inline void ShareTriangles(const std::vector<Run>& runs, std::size_t runCount, std::size_t triangleCount,
                           std::size_t workers, std::vector<ShareStart>& starts) {
    starts.assign(workers + 1, ShareStart{runCount, 0, triangleCount});
    starts[0] = ShareStart{};
    std::size_t w = 1;
    std::size_t before = 0;
    for (std::size_t r = 0; r < runCount && w < workers; ++r) {
        const std::size_t after = before + runs[r].count;
        while (w < workers && ShareBegin(triangleCount, workers, w) < after) {
            const std::size_t target = ShareBegin(triangleCount, workers, w);
            starts[w] = ShareStart{r, target - before, target};
            ++w;
        }
        before = after;
    }
}

// Visits `count` triangles of a side from `start`, in order, a stretch of a run at a time:
// whole(s, indices, n) for n whole triangles of submesh s at indices (three a triangle), and
// pieces(s, firstPiece, n) for n consecutive pieces.
template <class Whole, class Pieces>
void WalkSide(const MeshView& mesh, const std::vector<Run>& runs, const std::vector<std::size_t>& ends,
              ShareStart start, std::size_t count, const Whole& whole, const Pieces& pieces) {
    const Run* const run = runs.data();
    std::size_t s = 0;
    while (s < ends.size() && ends[s] <= start.run) {
        ++s;
    }
    std::size_t offset = start.offset;
    for (std::size_t r = start.run; count > 0 && s < ends.size(); ++r) {
        while (s < ends.size() && ends[s] <= r) {
            ++s;
        }
        if (s == ends.size()) {
            break;
        }
        const std::uint32_t first = run[r].first;
        const std::size_t n = std::min<std::size_t>(run[r].count - offset, count);
        if ((first & SliceState::kPiece) != 0) {
            pieces(s, static_cast<std::size_t>(first & ~SliceState::kPiece) + offset, n);
        } else {
            whole(s, mesh.submeshes[s].data() + first + 3 * offset, n);
        }
        count -= n;
        offset = 0;
    }
}

}  // namespace Kerfline::detail
