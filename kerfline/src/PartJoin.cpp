// Joining the parts of a threaded sort: each part's lists appended after the earlier ones', its
// piece numbers moved up by the pieces before it, so the result is the one-thread sort's.
#include "PartJoin.h"

#include <algorithm>

#include "TriangleSort.h"

namespace Kerfline::detail {
namespace {

// Appends src[0, count) to dst at `at`, growing dst when it is too short.
template <class T>
void AppendAt(std::vector<T>& dst, std::size_t at, const std::vector<T>& src, std::size_t count) {
    if (dst.size() < at + count) {
        dst.resize(std::max(at + count, 2 * dst.size()));
    }
    std::copy(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(count),
              dst.begin() + static_cast<std::ptrdiff_t>(at));
}

// Appends n runs of src to dst at `at`, their pieces numbered after the `pieces` before them.
void AppendRuns(std::vector<Run>& dst, std::size_t at, const std::vector<Run>& src, std::size_t n,
                std::uint32_t pieces) {
    AppendAt(dst, at, src, n);
    for (std::size_t r = at; r < at + n; ++r) {
        if ((dst[r].first & SliceState::kPiece) != 0) {
            dst[r].first += pieces;
        }
    }
}

// Appends the part's pieces, every attribute the mesh has, after the `pieces` before them.
void AppendPieces(const SliceState::Part& part, std::uint32_t pieces, Flags flags, bool keys,
                  SliceState& ws) {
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
}

}  // namespace

void JoinParts(std::size_t partCount, std::size_t submeshCount, Flags flags, bool keys, SliceState& ws) {
    std::vector<std::uint8_t>& hasUpper = ws.submeshHasUpper;
    std::vector<std::uint8_t>& hasLower = ws.submeshHasLower;
    hasUpper.assign(submeshCount, 0);
    hasLower.assign(submeshCount, 0);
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
        const SliceState::Part& part = ws.parts[p];
        const std::size_t partUpperRuns = part.ends.empty() ? 0 : part.ends.back().upperRuns;
        const std::size_t partLowerRuns = part.ends.empty() ? 0 : part.ends.back().lowerRuns;
        AppendRuns(ws.upperRuns, upperRuns, part.upperRuns, partUpperRuns, pieces);
        AppendRuns(ws.lowerRuns, lowerRuns, part.lowerRuns, partLowerRuns, pieces);
        AppendPieces(part, pieces, flags, keys, ws);
        AppendAt(ws.points, points, part.points, part.pointCount);
        for (const SliceState::SubmeshEnd& end : part.ends) {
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

}  // namespace Kerfline::detail
