// Writing a hull's vertices and the cap's triangles into its arrays, shared by both pipelines.
#include "HullArrays.h"

namespace Kerfline::detail {

// Every entry is overwritten afterwards, so arrays that keep their size from the last cut are not
// cleared first: resizing from an empty array would fill it with zeros only to overwrite them.
void SizeArrays(std::size_t n, AttributeFlags flags, HullMesh& out) {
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
void WriteCap(std::span<const Triangle> crossSection, std::size_t target, bool isUpper, AttributeFlags flags,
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

void TrimArrays(std::size_t n, AttributeFlags flags, HullMesh& out) {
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

}  // namespace Kerfline::detail
