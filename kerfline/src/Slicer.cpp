// Cuts a mesh by splitting every triangle against the plane, closes both halves with the convex cap
// of the crossing points, and writes each half unindexed (three vertices per triangle).
#include "kerfline/Slicer.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "VectorMath.h"
#include "kerfline/Triangulator.h"

namespace Kerfline {
namespace {

void AddWhole(const Triangle& tri, SideOfPlane sa, SideOfPlane sb, SideOfPlane sc, SlicedSubmesh& submesh) {
    // The last corner that is off the plane decides; a triangle in the plane counts as upper.
    SideOfPlane side = sc;
    if (side == SideOfPlane::ON) {
        side = sb;
    }
    if (side == SideOfPlane::ON) {
        side = sa;
    }
    if (side == SideOfPlane::DOWN) {
        submesh.lowerHull.push_back(tri);
    } else {
        submesh.upperHull.push_back(tri);
    }
}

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

}  // namespace

SliceResult Slicer::SliceSubmeshes(const MeshView& mesh, const Plane& pl, std::vector<SlicedSubmesh>& submeshes,
                                   std::vector<glm::vec3>& points, IntersectionResult& result) {
    points.clear();
    submeshes.resize(mesh.submeshes.size());
    const bool hasUV = mesh.HasUV();
    const bool hasNormal = mesh.HasNormal();
    const bool hasTangent = mesh.HasTangent();
    const std::size_t vertexCount = mesh.positions.size();
    bool anyValid = false;

    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::span<const std::uint32_t> indices = mesh.submeshes[s];
        SlicedSubmesh& submesh = submeshes[s];
        submesh.Clear();
        if (indices.size() % 3 != 0) {
            SliceResult error;
            error.status = SliceResult::Status::IncompleteTriangle;
            error.submesh = static_cast<std::uint32_t>(s);
            error.value = indices.size();
            return error;
        }
        for (std::size_t j = 0; j < indices.size(); j += 3) {
            const std::uint32_t i0 = indices[j];
            const std::uint32_t i1 = indices[j + 1];
            const std::uint32_t i2 = indices[j + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                SliceResult error;
                error.status = SliceResult::Status::IndexOutOfRange;
                error.submesh = static_cast<std::uint32_t>(s);
                error.position = i0 >= vertexCount ? j : (i1 >= vertexCount ? j + 1 : j + 2);
                error.value = indices[error.position];
                error.vertexCount = vertexCount;
                return error;
            }
            Triangle tri(mesh.positions[i0], mesh.positions[i1], mesh.positions[i2]);
            if (hasUV) {
                tri.SetUV(mesh.uvs[i0], mesh.uvs[i1], mesh.uvs[i2]);
            }
            if (hasNormal) {
                tri.SetNormal(mesh.normals[i0], mesh.normals[i1], mesh.normals[i2]);
            }
            if (hasTangent) {
                tri.SetTangent(mesh.tangents[i0], mesh.tangents[i1], mesh.tangents[i2]);
            }
            const SideOfPlane sa = pl.SideOf(tri.positionA());
            const SideOfPlane sb = pl.SideOf(tri.positionB());
            const SideOfPlane sc = pl.SideOf(tri.positionC());
            // Most triangles lie wholly on one side; only the others need the split.
            if (!(sa == sb && sb == sc) && tri.Split(pl, result)) {
                AddSplit(result, submesh, points);
            } else {
                AddWhole(tri, sa, sb, sc, submesh);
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

    const std::size_t n = (total + capCount) * 3;
    out.positions.resize(n);
    if (hasUV) {
        out.uvs.resize(n);
    }
    if (hasNormal) {
        out.normals.resize(n);
    }
    if (hasTangent) {
        out.tangents.resize(n);
    }
    out.submeshes.resize(meshes.size());

    std::uint32_t i = 0;
    for (std::size_t s = 0; s < meshes.size(); ++s) {
        const std::vector<Triangle>& side = isUpper ? meshes[s].upperHull : meshes[s].lowerHull;
        std::vector<std::uint32_t>& idx = out.submeshes[s];
        idx.resize(side.size() * 3);
        for (std::size_t j = 0; j < side.size(); ++j) {
            const Triangle& tri = side[j];
            out.positions[i] = tri.positionA();
            out.positions[i + 1] = tri.positionB();
            out.positions[i + 2] = tri.positionC();
            if (hasUV) {
                out.uvs[i] = tri.uvA();
                out.uvs[i + 1] = tri.uvB();
                out.uvs[i + 2] = tri.uvC();
            }
            if (hasNormal) {
                out.normals[i] = tri.normalA();
                out.normals[i + 1] = tri.normalB();
                out.normals[i + 2] = tri.normalC();
            }
            if (hasTangent) {
                out.tangents[i] = tri.tangentA();
                out.tangents[i + 1] = tri.tangentB();
                out.tangents[i + 2] = tri.tangentC();
            }
            idx[3 * j] = i;
            idx[3 * j + 1] = i + 1;
            idx[3 * j + 2] = i + 2;
            i += 3;
        }
    }

    if (capCount >= 1) {
        // The cap faces away from the hull: as triangulated (against the plane normal) on the upper
        // hull, with two corners swapped on the lower one.
        const bool appended = crossIndex >= out.submeshes.size();
        if (appended) {
            out.submeshes.emplace_back();
        }
        std::vector<std::uint32_t>& capIdx = out.submeshes[appended ? out.submeshes.size() - 1 : crossIndex];
        capIdx.reserve(capIdx.size() + 3 * capCount);
        const float normalSign = isUpper ? -1.0f : 1.0f;
        for (const Triangle& tri : crossSection) {
            out.positions[i] = tri.positionA();
            out.positions[i + 1] = tri.positionB();
            out.positions[i + 2] = tri.positionC();
            if (hasUV) {
                out.uvs[i] = tri.uvA();
                out.uvs[i + 1] = tri.uvB();
                out.uvs[i + 2] = tri.uvC();
            }
            if (hasNormal) {
                out.normals[i] = normalSign * tri.normalA();
                out.normals[i + 1] = normalSign * tri.normalB();
                out.normals[i + 2] = normalSign * tri.normalC();
            }
            if (hasTangent) {
                out.tangents[i] = tri.tangentA();
                out.tangents[i + 1] = tri.tangentB();
                out.tangents[i + 2] = tri.tangentC();
            }
            if (isUpper) {
                capIdx.insert(capIdx.end(), {i, i + 1, i + 2});
            } else {
                capIdx.insert(capIdx.end(), {i, i + 2, i + 1});
            }
            i += 3;
        }
        out.capTriangleCount = static_cast<std::uint32_t>(capCount);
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
    out.Clear();
    const SliceResult outcome = SliceSubmeshes(mesh, pl, ws.submeshes, ws.points, ws.result);
    if (!outcome.isCut()) {
        return outcome;
    }
    const bool capped = Triangulator::MonotoneChain(ws.points, pl.normal(), ws.cap, region, ws.triangulator);
    CreateFrom(ws.submeshes, capped ? std::span<const Triangle>(ws.cap) : std::span<const Triangle>(), crossIndex,
               out);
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
