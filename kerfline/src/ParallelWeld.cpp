// Welding as stream compaction (Blelloch, "Prefix Sums and Their Applications", 1990): with the
// source vertices a hull uses marked (as the triangles were sorted), count the marks per stretch of
// the vertex list, turn the counts into each stretch's first number by a prefix sum, and let every
// thread number and copy its own stretch and then write its own share of the triangles. Crossings
// are few; one thread numbers them.
#include "ParallelWeld.h"

#include <algorithm>

#include "TriangleSort.h"
#include "WatertightSplit.h"

namespace Kerfline::detail {
namespace {

constexpr std::uint32_t kUnset = 0xffffffffu;

std::size_t Hash(std::uint64_t key, std::size_t mask) {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 20) & mask;
}

// The crossing table, open addressing with linear probing: keys are edge keys, never 0 (an edge's
// ends differ), so 0 marks a free slot.
void ResetTable(SliceState::WeldSide& side, std::size_t expected) {
    std::size_t capacity = 64;
    while (capacity < 2 * expected) {
        capacity *= 2;
    }
    side.crossingKeys.assign(capacity, 0);
    side.crossingSlots.resize(capacity);
}

// The number of key, or kUnset with a place made for it when `insert`.
std::uint32_t& Find(SliceState::WeldSide& side, std::uint64_t key) {
    const std::size_t mask = side.crossingKeys.size() - 1;
    std::size_t at = Hash(key, mask);
    while (side.crossingKeys[at] != 0 && side.crossingKeys[at] != key) {
        at = (at + 1) & mask;
    }
    if (side.crossingKeys[at] == 0) {
        side.crossingKeys[at] = key;
        side.crossingSlots[at] = kUnset;
    }
    return side.crossingSlots[at];
}

// The number of a key the table holds; read by many threads at once once the table is built.
std::uint32_t Lookup(const SliceState::WeldSide& side, std::uint64_t key) {
    const std::size_t mask = side.crossingKeys.size() - 1;
    std::size_t at = Hash(key, mask);
    while (side.crossingKeys[at] != key) {
        at = (at + 1) & mask;
    }
    return side.crossingSlots[at];
}

struct SideLists {
    const std::vector<SliceState::Run>& runs;
    const std::vector<std::size_t>& ends;
    const std::vector<std::size_t>& triangleEnds;
    const std::vector<SliceState::Share>& shares;
};

SideLists Lists(const SliceState& ws, int hull) {
    if (hull == 0) {
        return {ws.upperRuns, ws.upperEnds, ws.upperTriangleEnds, ws.upperShares};
    }
    return {ws.lowerRuns, ws.lowerEnds, ws.lowerTriangleEnds, ws.lowerShares};
}

std::size_t TriangleCount(const SideLists& lists) {
    return lists.triangleEnds.empty() ? 0 : lists.triangleEnds.back();
}

// Vertex i of the arrays given (the source mesh's, or the pieces' corners) as vertex id of out.
template <class Positions, class Uvs, class Normals, class Tangents>
void CopyVertex(AttributeFlags flags, const Positions& positions, const Uvs& uvs, const Normals& normals,
                const Tangents& tangents, std::size_t i, HullMesh& out, std::size_t id) {
    out.positions[id] = positions[i];
    if (flags.uv) {
        out.uvs[id] = uvs[i];
    }
    if (flags.normal) {
        out.normals[id] = normals[i];
    }
    if (flags.tangent) {
        out.tangents[id] = tangents[i];
    }
}

}  // namespace

bool WeldSteps::Prepare(int hull) {
    const SideLists lists = Lists(ws, hull);
    const std::size_t triangles = TriangleCount(lists);
    if (triangles == 0) {
        return false;
    }
    ShareTriangles(lists.runs, lists.ends.back(), triangles, workers,
                   hull == 0 ? ws.upperShares : ws.lowerShares);
    ws.weld[hull].stretchStarts.assign(stretches + 1, 0);
    return true;
}

void WeldSteps::Count(int hull, std::size_t k) {
    const std::size_t vertexCount = mesh.positions.size();
    const std::uint8_t* const used = ws.weld[hull].used.data();
    std::uint32_t count = 0;
    for (std::size_t v = ShareBegin(vertexCount, stretches, k); v < ShareBegin(vertexCount, stretches, k + 1);
         ++v) {
        count += used[v] == ws.usedMark;
    }
    ws.weld[hull].stretchStarts[k + 1] = count;
}

void WeldSteps::GatherCrossings(int hull) {
    const SideLists lists = Lists(ws, hull);
    SliceState::WeldSide& side = ws.weld[hull];
    ResetTable(side, 3 * static_cast<std::size_t>(ws.pieceCount));
    side.crossingCorners.clear();
    const std::uint64_t* const keys = ws.pieceKeys.data();
    WalkSide(
        mesh, lists.runs, lists.ends, SliceState::Share{}, TriangleCount(lists),
        [](std::size_t, const std::uint32_t*, std::size_t) {},
        [&](std::size_t, std::size_t firstPiece, std::size_t n) {
            for (std::size_t k = 3 * firstPiece; k < 3 * (firstPiece + n); ++k) {
                if (IsVertexKey(keys[k])) {
                    continue;
                }
                std::uint32_t& slot = Find(side, keys[k]);
                if (slot == kUnset) {
                    slot = static_cast<std::uint32_t>(side.crossingCorners.size());
                    side.crossingCorners.push_back(static_cast<std::uint32_t>(k));
                }
            }
        });
}

void WeldSteps::Size(int hull, HullMesh& out) {
    SliceState::WeldSide& side = ws.weld[hull];
    for (std::size_t k = 0; k < stretches; ++k) {
        side.stretchStarts[k + 1] += side.stretchStarts[k];
    }
    side.sourceCount = side.stretchStarts[stretches];
    if (side.remap.size() < mesh.positions.size()) {
        side.remap.resize(mesh.positions.size());
    }
    const std::size_t total = side.sourceCount + side.crossingCorners.size();
    out.positions.resize(total);
    auto size = [total](auto& array, bool present) {
        if (present) {
            array.resize(total);
        } else {
            array.clear();
        }
    };
    size(out.uvs, flags.uv);
    size(out.normals, flags.normal);
    size(out.tangents, flags.tangent);
    out.capTriangleCount = 0;
    out.capVertexCount = 0;
    const SideLists lists = Lists(ws, hull);
    const std::size_t submeshCount = mesh.submeshes.size();
    if (out.submeshes.size() < submeshCount) {
        out.submeshes.resize(submeshCount);
    }
    std::size_t begin = 0;
    for (std::size_t s = 0; s < submeshCount; ++s) {
        out.submeshes[s].resize(3 * (lists.triangleEnds[s] - begin));
        begin = lists.triangleEnds[s];
    }
}

void WeldSteps::WriteStretch(int hull, std::size_t k, HullMesh& out) {
    SliceState::WeldSide& side = ws.weld[hull];
    const std::size_t vertexCount = mesh.positions.size();
    const std::uint8_t* const used = side.used.data();
    std::uint32_t* const remap = side.remap.data();
    std::uint32_t id = side.stretchStarts[k];
    for (std::size_t v = ShareBegin(vertexCount, stretches, k); v < ShareBegin(vertexCount, stretches, k + 1);
         ++v) {
        if (used[v] != ws.usedMark) {
            continue;
        }
        remap[v] = id;
        CopyVertex(flags, mesh.positions, mesh.uvs, mesh.normals, mesh.tangents, v, out, id);
        ++id;
    }
}

void WeldSteps::WriteCrossings(int hull, HullMesh& out) {
    const SliceState::WeldSide& side = ws.weld[hull];
    for (std::size_t slot = 0; slot < side.crossingCorners.size(); ++slot) {
        const std::size_t k = side.crossingCorners[slot];
        CopyVertex(flags, ws.piecePositions, ws.pieceUvs, ws.pieceNormals, ws.pieceTangents, k, out,
                   side.sourceCount + slot);
    }
}

void WeldSteps::WriteIndices(int hull, std::size_t w, HullMesh& out) {
    const SideLists lists = Lists(ws, hull);
    const SliceState::WeldSide& side = ws.weld[hull];
    const std::uint32_t* const remap = side.remap.data();
    const std::uint64_t* const keys = ws.pieceKeys.data();
    std::size_t triangle = lists.shares[w].triangle;
    // Where triangle t of the side goes in its submesh's index list.
    auto at = [&](std::size_t s) {
        const std::size_t first = s == 0 ? 0 : lists.triangleEnds[s - 1];
        return out.submeshes[s].data() + 3 * (triangle - first);
    };
    WalkSide(
        mesh, lists.runs, lists.ends, lists.shares[w], lists.shares[w + 1].triangle - triangle,
        [&](std::size_t s, const std::uint32_t* indices, std::size_t n) {
            std::uint32_t* const to = at(s);
            for (std::size_t k = 0; k < 3 * n; ++k) {
                to[k] = remap[indices[k]];
            }
            triangle += n;
        },
        [&](std::size_t s, std::size_t firstPiece, std::size_t n) {
            std::uint32_t* const to = at(s);
            const std::uint64_t* const from = keys + 3 * firstPiece;
            for (std::size_t k = 0; k < 3 * n; ++k) {
                to[k] = IsVertexKey(from[k]) ? remap[static_cast<std::uint32_t>(from[k])]
                                             : side.sourceCount + Lookup(side, from[k]);
            }
            triangle += n;
        });
}

}  // namespace Kerfline::detail
