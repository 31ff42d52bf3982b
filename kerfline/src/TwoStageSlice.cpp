// The default cut in two stages, for callers that want the triangles themselves: every triangle
// split by Triangle::Split and filed by value into its submesh's side lists, then each hull written
// from those lists with the cap after them. The same hulls as the one-pass cut, by a slower road.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "HullArrays.h"
#include "HullStorage.h"
#include "TriangleSort.h"
#include "kerfline/Slicer.h"

namespace Kerfline {
namespace {

using detail::Flags;
using detail::IncompleteError;
using detail::IndexError;
using detail::WholeGoesUp;
using detail::WriteCap;
using detail::WriteTriangle;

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
    const bool upper =
        CreateHull(meshes, upperTotal, cross, crossIndex, true, detail::HullStorage::Upper(out));
    const bool lower =
        CreateHull(meshes, lowerTotal, cross, crossIndex, false, detail::HullStorage::Lower(out));
    detail::HullStorage::SetPresent(out, upper, lower);
}

}  // namespace Kerfline
