// The side walls of the unindexed hulls: each worker copies one attribute at a time for its share
// of a side's triangles, and numbers their corners in order.
#include "UnindexedHulls.h"

#include <algorithm>

namespace Kerfline::detail {
namespace {

// Writes one attribute of `count` triangles of a side from `start`, three corners each, in submesh
// order: a run of whole triangles through the source's index list, a run of pieces straight from
// their arrays. out is where the first of them goes.
template <class T>
void CopyAttribute(const MeshView& mesh, const std::vector<Run>& runs, const std::vector<std::size_t>& ends,
                   const T* const source, const T* const pieces, T* out, ShareStart start,
                   std::size_t count) {
    WalkSide(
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

}  // namespace

bool PrepareHull(const MeshView& mesh, const SliceState& ws, Flags flags, std::size_t capTriangles,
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
        ShareTriangles(runs, ends.back(), triangleCount, workers, starts);
    } else {
        starts.assign({ShareStart{}, ShareStart{ends.back(), 0, triangleCount}});
    }
    return true;
}

void FillHull(const MeshView& mesh, const SliceState& ws, Flags flags, bool isUpper,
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

}  // namespace Kerfline::detail
