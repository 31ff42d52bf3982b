// The welded cap: corners at one position made one vertex, found by sorting the corners by position
// (equal positions side by side), each numbered after the first of its group.
#include "WeldedCap.h"

#include <algorithm>

#include "WatertightSplit.h"

namespace Kerfline::detail {

namespace {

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

}  // namespace

// The cap's corners, each position once: ids in order of first appearance over the triangles.
namespace {

glm::vec3 CornerPosition(std::span<const Triangle> cap, std::uint32_t c) {
    const Triangle& tri = cap[c / 3];
    return c % 3 == 0 ? tri.positionA() : (c % 3 == 1 ? tri.positionB() : tri.positionC());
}

}  // namespace

void MatchCapCorners(std::span<const Triangle> cap, SliceState& ws) {
    const std::size_t corners = 3 * cap.size();
    std::vector<std::uint32_t>& order = ws.capCornerRemap;
    order.resize(3 * corners);
    std::uint32_t* const first = order.data() + corners;
    // Sorted as small records of their own: a Triangle holds every attribute of its corners, and
    // comparing through them would read the whole cap for every comparison.
    std::vector<SliceState::CapCorner>& sorted = ws.capCorners;
    sorted.resize(corners);
    for (std::uint32_t c = 0; c < corners; ++c) {
        sorted[c] = {CornerPosition(cap, c), c};
    }
    // Equal positions next to each other, the first appearance first among them.
    std::sort(
        sorted.begin(), sorted.end(), [](const SliceState::CapCorner& a, const SliceState::CapCorner& b) {
            return PositionLess(a.position, b.position) || (a.position == b.position && a.corner < b.corner);
        });
    // Each corner's first corner at the same place, which is the first of its group in the order.
    for (std::size_t k = 0; k < corners; ++k) {
        const bool repeat = k > 0 && sorted[k].position == sorted[k - 1].position;
        first[sorted[k].corner] = repeat ? first[sorted[k - 1].corner] : sorted[k].corner;
    }
}

void WriteWeldedCap(std::span<const Triangle> cap, std::size_t target, bool isUpper, AttributeFlags flags,
                    SliceState& ws, HullMesh& out) {
    const std::size_t corners = 3 * cap.size();
    const std::uint32_t* const first = ws.capCornerRemap.data() + corners;
    std::uint32_t* const ids = ws.capCornerRemap.data() + 2 * corners;
    VertexWriter writer{flags, out};
    const float normalSign = isUpper ? -1.0f : 1.0f;
    const auto firstCapVertex = static_cast<std::uint32_t>(out.positions.size());
    std::vector<std::uint32_t>& indices = out.submeshes[target];
    for (std::uint32_t c = 0; c < corners; ++c) {
        if (first[c] != c) {
            ids[c] = ids[first[c]];  // an earlier corner, already written
            continue;
        }
        const Triangle& tri = cap[c / 3];
        const std::uint32_t k = c % 3;
        const glm::vec2 uv = k == 0 ? tri.uvA() : (k == 1 ? tri.uvB() : tri.uvC());
        const glm::vec3 n = k == 0 ? tri.normalA() : (k == 1 ? tri.normalB() : tri.normalC());
        const glm::vec4 t = k == 0 ? tri.tangentA() : (k == 1 ? tri.tangentB() : tri.tangentC());
        ids[c] = writer.Add(CornerPosition(cap, c), uv, n * normalSign, t);
    }
    for (std::size_t j = 0; j < cap.size(); ++j) {
        const std::uint32_t a = ids[3 * j];
        const std::uint32_t b = ids[3 * j + 1];
        const std::uint32_t c = ids[3 * j + 2];
        indices.push_back(a);
        indices.push_back(isUpper ? b : c);
        indices.push_back(isUpper ? c : b);
    }
    out.capTriangleCount = static_cast<std::uint32_t>(cap.size());
    out.capVertexCount = static_cast<std::uint32_t>(out.positions.size()) - firstCapVertex;
}

}  // namespace Kerfline::detail
