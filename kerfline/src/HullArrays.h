#pragma once

// A hull's arrays written unindexed: three vertices a triangle, the cap's triangles last.
#include <cstddef>
#include <cstdint>
#include <span>

#include "TriangleSplit.h"
#include "kerfline/HullMesh.h"
#include "kerfline/Triangle.h"

namespace Kerfline::detail {

// Writes one triangle's corners at vertex i onward.
inline void WriteTriangle(const Triangle& tri, AttributeFlags flags, std::uint32_t i, HullMesh& out) {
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

// Sizes the arrays for n vertices, the attributes of flags only, and no cap yet.
void SizeArrays(std::size_t n, AttributeFlags flags, HullMesh& out);

// Writes the cap's triangles at vertex i onward, facing away from the hull (isUpper: the side the
// plane normal points to); their indices go to the end of the submesh `target`.
void WriteCap(std::span<const Triangle> crossSection, std::size_t target, bool isUpper, AttributeFlags flags,
              std::uint32_t i, HullMesh& out);

// Cuts a hull's arrays back to n vertices once the cap's size is known; shrinking keeps capacity.
void TrimArrays(std::size_t n, AttributeFlags flags, HullMesh& out);

}  // namespace Kerfline::detail
