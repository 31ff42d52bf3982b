// Scene objects to meshes and back: the checks on the cut object, then the core slicer on its mesh.
#include "kerfline/scene/Slicer.h"

#include <span>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "kerfline/Slicer.h"

namespace Kerfline::Scene {
namespace {

// Kept between cuts: the game cuts a block many times in a row.
struct Workspace {
    SliceWorkspace core;
    // Views of the source mesh's index lists, refilled by ViewOf for each cut. They are valid only
    // while that mesh keeps its lists unchanged.
    std::vector<std::span<const std::uint32_t>> submeshes;
    // The core slicer's result, not the scene class of the same name. ToMesh moves the arrays out,
    // so the contents are used up once a cut returns.
    Kerfline::SlicedHull hulls;
};

// One instance, built on first use and shared by all cuts, so two cuts must not overlap in time.
Workspace& SharedWorkspace() {
    static Workspace workspace;
    return workspace;
}

MeshView ViewOf(const engine::Mesh& mesh, std::vector<std::span<const std::uint32_t>>& submeshes) {
    // assign replaces the spans of the last cut while keeping the vector's capacity.
    submeshes.assign(mesh.subMeshes.begin(), mesh.subMeshes.end());
    return {mesh.vertices, mesh.uv, mesh.normals, mesh.tangents, submeshes};
}

// The hull's arrays move into the new mesh; the engine mesh keeps the same layout.
engine::MeshPtr ToMesh(HullMesh* hull) {
    // A side without geometry stays a null mesh, for which SlicedHull creates no object.
    if (hull == nullptr) {
        return nullptr;
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = std::move(hull->positions);
    mesh->uv = std::move(hull->uvs);
    mesh->normals = std::move(hull->normals);
    mesh->tangents = std::move(hull->tangents);
    mesh->subMeshes = std::move(hull->submeshes);
    // Must follow the move of the vertices, from which the bounds are taken.
    mesh->RecalculateBounds();
    return mesh;
}

// What a submesh's triangles tell without a split: some stay whole above or on the plane, some
// whole below it, some have corners on both sides (those a split may or may not divide).
struct SubmeshSides {
    bool upper = false;
    bool lower = false;
    bool straddling = false;
};

// False when an index is past the vertices (the slicer reports that as an error).
bool SidesOf(const engine::Mesh& mesh, const std::vector<std::uint32_t>& indices, const Plane& pl,
             SubmeshSides& sides) {
    const std::size_t count = mesh.vertices.size();
    for (std::size_t j = 0; j + 2 < indices.size(); j += 3) {
        if (indices[j] >= count || indices[j + 1] >= count || indices[j + 2] >= count) return false;
        bool up = false, down = false;
        for (std::size_t k = 0; k < 3; ++k) {
            const SideOfPlane side = pl.SideOf(mesh.vertices[indices[j + k]]);
            up = up || side == SideOfPlane::UP;
            down = down || side == SideOfPlane::DOWN;
        }
        if (up && down)
            sides.straddling = true;
        else if (down)
            sides.lower = true;
        else
            sides.upper = true;  // a triangle lying in the plane counts as upper
        if (sides.upper && sides.lower) return true;
    }
    return true;
}

}  // namespace

std::optional<bool> Slicer::CutsWithoutSlicing(const engine::GameObject* obj, const Plane& pl) {
    const auto* filter = obj ? obj->GetComponent<engine::MeshFilter>() : nullptr;
    const auto* renderer = obj ? obj->GetComponent<engine::Renderer>() : nullptr;
    const engine::Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    if (!renderer || !mesh || mesh->subMeshes.size() != renderer->sharedMaterials.size()) return std::nullopt;
    bool straddling = false;
    for (const std::vector<std::uint32_t>& indices : mesh->subMeshes) {
        if (indices.size() % 3 != 0) return std::nullopt;
        SubmeshSides sides;
        if (!SidesOf(*mesh, indices, pl, sides)) return std::nullopt;
        if (sides.upper && sides.lower) return true;
        straddling = straddling || sides.straddling;
    }
    if (straddling) return std::nullopt;
    return false;
}

// The checks run in order and return at the first failure, so a call logs one warning even if
// several things are wrong. The object is only read; the cut itself happens in the mesh overload.
std::optional<SlicedHull> Slicer::Slice(engine::GameObject* obj, const Plane& pl,
                                        const TextureRegion& crossRegion,
                                        const engine::MaterialPtr& crossMaterial) {
    if (obj == nullptr) {
        engine::Log::Warning("Kerfline::Slice -> Provided GameObject is NULL.");
        return std::nullopt;
    }
    const auto* filter = obj->GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        engine::Log::Warning("Kerfline::Slice -> Provided GameObject must have a MeshFilter Component.");
        return std::nullopt;
    }
    const auto* renderer = obj->GetComponent<engine::Renderer>();
    if (renderer == nullptr) {
        engine::Log::Warning("Kerfline::Slice -> Provided GameObject must have a MeshRenderer Component.");
        return std::nullopt;
    }
    const std::vector<engine::MaterialPtr>& materials = renderer->sharedMaterials;
    const engine::Mesh* mesh = filter->sharedMesh.get();
    if (mesh == nullptr) {
        engine::Log::Warning("Kerfline::Slice -> Provided MeshFilter must have a Mesh that is not NULL.");
        return std::nullopt;
    }
    // Materials and submeshes are paired by index. The search below relies on this: a position
    // found in materials is used as a submesh index.
    if (mesh->subMeshes.size() != materials.size()) {
        engine::Log::Warning(
            "Kerfline::Slice -> Provided Material array must match the length of submeshes.");
        return std::nullopt;
    }

    // The cap becomes a new last submesh, unless the cut face's material is already drawn here.
    std::uint32_t crossIndex = static_cast<std::uint32_t>(mesh->subMeshes.size());
    // A null material skips the search, so it does not match a null slot of the renderer. If the
    // material occurs twice, the first position wins: with materials A, B, B, a cut with B gives 1
    // and a cut with C gives 3.
    if (crossMaterial) {
        for (std::size_t i = 0; i < materials.size(); ++i) {
            if (materials[i] == crossMaterial) {
                crossIndex = static_cast<std::uint32_t>(i);
                break;
            }
        }
    }
    return Slice(mesh, pl, crossRegion, crossIndex);
}

std::optional<SlicedHull> Slicer::Slice(const engine::Mesh* sharedMesh, const Plane& pl,
                                        const TextureRegion& region, std::uint32_t crossIndex) {
    if (sharedMesh == nullptr) {
        return std::nullopt;
    }
    Workspace& ws = SharedWorkspace();
    const SliceResult result =
        Kerfline::Slicer::Slice(ViewOf(*sharedMesh, ws.submeshes), pl, region, crossIndex, ws.hulls, ws.core);
    // An unusable mesh is logged, whereas a plane that misses the mesh is an ordinary outcome and
    // returns silently below.
    if (result.isError()) {
        engine::Log::Warning("Kerfline::Slice -> Provided Mesh \"{}\" cannot be cut: {}.", sharedMesh->name,
                             result.Message());
        return std::nullopt;
    }
    if (!result.isCut()) {
        return std::nullopt;
    }
    return SlicedHull(ToMesh(ws.hulls.upperHull()), ToMesh(ws.hulls.lowerHull()));
}

}  // namespace Kerfline::Scene
