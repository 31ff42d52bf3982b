// Indexed hull writing: vertices shared by key (source vertex, crossing of an edge, cap corner) through
// a remap table and an open-addressing hash of the crossings (linear probing).
#include "WeldedHull.h"

#include <algorithm>
#include <cstring>

#include "WatertightSplit.h"

namespace Kerfline::detail {
namespace {

// Marks both source vertices and crossings that have no hull vertex yet. Ids count up from 0, so a
// hull has to stay below this many vertices.
constexpr std::uint32_t kUnset = 0xffffffffu;

// The crossing table: keys are edge keys, never 0 (an edge's ends differ), so 0 marks a free slot.
class CrossingTable {
public:
    // Borrows the workspace's vectors so their memory serves later hulls. expected must be an
    // upper bound on the distinct keys: the capacity is a power of two at least twice that
    // (expected 100 gives 64, 128, 256), which makes m_mask valid and keeps half the slots free.
    CrossingTable(std::vector<std::uint64_t>& keys, std::vector<std::uint32_t>& slots, std::size_t expected)
        : m_keys(keys), m_slots(slots) {
        std::size_t capacity = 64;
        while (capacity < 2 * expected) {
            capacity *= 2;
        }
        // Only the keys are cleared. Slots may hold ids of an earlier hull until Find claims them
        // and writes kUnset.
        m_keys.assign(capacity, 0);
        m_slots.resize(capacity);
        m_mask = capacity - 1;
    }

    // The vertex of key, or kUnset with *slot where to record it.
    std::uint32_t& Find(std::uint64_t key) {
        // The product's low bits depend only on the key's low bits, so they are shifted out before
        // the mask picks the slot.
        std::size_t at = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> 20) & m_mask;
        // Ends only at the key or at a free slot, so a full table would loop forever on a new key.
        while (m_keys[at] != 0 && m_keys[at] != key) {
            at = (at + 1) & m_mask;
        }
        // An unknown key takes its slot at lookup, so the caller has to store the new id through
        // the returned reference.
        if (m_keys[at] == 0) {
            m_keys[at] = key;
            m_slots[at] = kUnset;
        }
        return m_slots[at];
    }

private:
    std::vector<std::uint64_t>& m_keys;
    std::vector<std::uint32_t>& m_slots;
    std::size_t m_mask = 0;
};

// Keeps each attribute that is switched on parallel to the positions: one id indexes all the
// arrays, so vertices must not be appended around this writer.
struct VertexWriter {
    AttributeFlags flags;
    HullMesh& out;

    std::uint32_t Add(glm::vec3 p, glm::vec2 uv, glm::vec3 n, glm::vec4 t) {
        const auto id = static_cast<std::uint32_t>(out.positions.size());
        out.positions.push_back(p);
        if (flags.uv) {
            out.uvs.push_back(uv);
        }
        if (flags.normal) {
            out.normals.push_back(n);
        }
        if (flags.tangent) {
            out.tangents.push_back(t);
        }
        return id;
    }
};

// With present false the vector is not read, so it may be empty.
template <class T>
T At(const std::vector<T>& v, std::size_t i, bool present) {
    return present ? v[i] : T(0.0f);
}

template <class T>
T At(std::span<const T> v, std::size_t i, bool present) {
    return present ? v[i] : T(0.0f);
}

// The cap's corners, each position once: ids in order of first appearance over the triangles.
void WriteWeldedCap(std::span<const Triangle> cap, std::size_t target, bool isUpper, AttributeFlags flags,
                    SliceWorkspace& ws, HullMesh& out) {
    const std::size_t corners = 3 * cap.size();
    std::vector<std::uint32_t>& order = ws.capCornerRemap;
    // One buffer holds both halves, the sorted corners and then their ids. It is sized before the
    // pointers are taken, as a resize would invalidate them.
    order.resize(2 * corners);
    std::uint32_t* const sorted = order.data();
    std::uint32_t* const ids = order.data() + corners;
    auto position = [&](std::uint32_t c) {
        const Triangle& tri = cap[c / 3];
        return c % 3 == 0 ? tri.positionA() : (c % 3 == 1 ? tri.positionB() : tri.positionC());
    };
    for (std::uint32_t c = 0; c < corners; ++c) {
        sorted[c] = c;
    }
    // Equal positions next to each other, the first appearance first among them.
    std::sort(sorted, sorted + corners, [&](std::uint32_t a, std::uint32_t b) {
        const glm::vec3 pa = position(a);
        const glm::vec3 pb = position(b);
        return PositionLess(pa, pb) || (pa == pb && a < b);
    });
    // Each corner's first corner at the same place, which is the first of its group in the order.
    for (std::size_t k = 0; k < corners; ++k) {
        // Looking one place back is enough, because the sort has put equal positions side by side.
        // If corner 3 lies on corner 0 and corner 5 on corner 2, ids becomes 0, 1, 2, 0, 4, 2.
        const bool repeat = k > 0 && position(sorted[k]) == position(sorted[k - 1]);
        ids[sorted[k]] = repeat ? ids[sorted[k - 1]] : sorted[k];
    }
    VertexWriter writer{flags, out};
    const float normalSign = isUpper ? -1.0f : 1.0f;
    const auto firstCapVertex = static_cast<std::uint32_t>(out.positions.size());
    std::vector<std::uint32_t>& indices = out.submeshes[target];
    for (std::uint32_t c = 0; c < corners; ++c) {
        // ids changes meaning as the loop passes: corner numbers ahead of c, hull vertices behind
        // it. A repeat points to a smaller corner, so its vertex is known. With 10 vertices
        // already in the hull, 0, 1, 2, 0, 4, 2 turns into 10, 11, 12, 10, 13, 12.
        if (ids[c] != c) {
            ids[c] = ids[ids[c]];  // an earlier corner, already written
            continue;
        }
        const Triangle& tri = cap[c / 3];
        const std::uint32_t k = c % 3;
        const glm::vec2 uv = k == 0 ? tri.uvA() : (k == 1 ? tri.uvB() : tri.uvC());
        const glm::vec3 n = k == 0 ? tri.normalA() : (k == 1 ? tri.normalB() : tri.normalC());
        const glm::vec4 t = k == 0 ? tri.tangentA() : (k == 1 ? tri.tangentB() : tri.tangentC());
        ids[c] = writer.Add(position(c), uv, n * normalSign, t);
    }
    for (std::size_t j = 0; j < cap.size(); ++j) {
        const std::uint32_t a = ids[3 * j];
        const std::uint32_t b = ids[3 * j + 1];
        const std::uint32_t c = ids[3 * j + 2];
        indices.push_back(a);
        // The two hulls wind the same cap in opposite directions, in step with normalSign.
        indices.push_back(isUpper ? b : c);
        indices.push_back(isUpper ? c : b);
    }
    out.capTriangleCount = static_cast<std::uint32_t>(cap.size());
    out.capVertexCount = static_cast<std::uint32_t>(out.positions.size()) - firstCapVertex;
}

}  // namespace

bool WriteWeldedHull(const MeshView& mesh, SliceWorkspace& ws, AttributeFlags flags,
                     std::span<const Triangle> cap, std::uint32_t crossIndex, bool isUpper, HullMesh& out) {
    const std::vector<SliceWorkspace::Run>& runs = isUpper ? ws.upperRuns : ws.lowerRuns;
    const std::vector<std::size_t>& ends = isUpper ? ws.upperEnds : ws.lowerEnds;
    const std::vector<std::size_t>& triangleEnds = isUpper ? ws.upperTriangleEnds : ws.lowerTriangleEnds;
    out.Clear();
    const std::size_t triangleCount = triangleEnds.empty() ? 0 : triangleEnds.back();
    if (triangleCount == 0) {
        return false;
    }
    const std::size_t submeshCount = mesh.submeshes.size();
    // A crossIndex past the mesh's submeshes gets a new list at the end: with 2 submeshes, 1 joins
    // list 1, while 2 or 5 both go to new list 2.
    const bool capAppended = !cap.empty() && crossIndex >= submeshCount;
    out.submeshes.resize(submeshCount + (capAppended ? 1 : 0));
    if (!flags.uv) {
        out.uvs.clear();
    }
    ws.vertexRemap.assign(mesh.positions.size(), kUnset);
    CrossingTable crossings(ws.crossingKeys, ws.crossingSlots, 3 * static_cast<std::size_t>(ws.pieceCount));
    VertexWriter writer{flags, out};

    std::size_t begin = 0;
    for (std::size_t s = 0; s < submeshCount; ++s) {
        std::vector<std::uint32_t>& indices = out.submeshes[s];
        // triangleEnds holds running totals: ends of 10 and 25 give submesh 1 room for 15
        // triangles, 45 indices.
        indices.reserve((triangleEnds[s] - (s == 0 ? 0 : triangleEnds[s - 1])) * 3);
        const std::span<const std::uint32_t> source = mesh.submeshes[s];
        for (std::size_t r = begin; r < ends[s]; ++r) {
            const SliceWorkspace::Run run = runs[r];
            // The flag also changes the unit of first. Without it, first is an offset into the
            // index list: first 12, count 2 reads source[12] to source[17]. With it, first is a
            // piece number: 4 with count 2 reads corners 12 to 17.
            if ((run.first & SliceWorkspace::kPiece) == 0) {
                for (std::size_t k = run.first; k < run.first + 3 * static_cast<std::size_t>(run.count);
                     ++k) {
                    const std::uint32_t v = source[k];
                    std::uint32_t& id = ws.vertexRemap[v];
                    if (id == kUnset) {
                        id = writer.Add(mesh.positions[v], At(mesh.uvs, v, flags.uv),
                                        At(mesh.normals, v, flags.normal),
                                        At(mesh.tangents, v, flags.tangent));
                    }
                    indices.push_back(id);
                }
                continue;
            }
            const std::size_t firstCorner = 3 * static_cast<std::size_t>(run.first & ~SliceWorkspace::kPiece);
            for (std::size_t k = firstCorner; k < firstCorner + 3 * static_cast<std::size_t>(run.count);
                 ++k) {
                const std::uint64_t key = ws.pieceKeys[k];
                // A source vertex at a piece's corner goes through the same remap as whole
                // triangles, which joins cut and uncut triangles without a seam.
                std::uint32_t& id =
                    IsVertexKey(key) ? ws.vertexRemap[key & 0xffffffffu] : crossings.Find(key);
                if (id == kUnset) {
                    id = writer.Add(ws.piecePositions[k], At(ws.pieceUvs, k, flags.uv),
                                    At(ws.pieceNormals, k, flags.normal),
                                    At(ws.pieceTangents, k, flags.tangent));
                }
                indices.push_back(id);
            }
        }
        begin = ends[s];
    }
    if (!cap.empty()) {
        // Written last, so the cap's vertices are the tail of the arrays. They are not shared with
        // the surface, which keeps the cap's own normals and uvs.
        WriteWeldedCap(cap, capAppended ? submeshCount : crossIndex, isUpper, flags, ws, out);
    }
    return true;
}

}  // namespace Kerfline::detail
