#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "kerfline/Plane.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/scene/SlicedHull.h"

namespace Kerfline::Scene {

// Slices the meshes of scene objects. Misuse (an object without mesh holder, renderer or mesh, or
// with a material list unlike its submeshes) logs one warning and gives none.
class Slicer {
public:
    // pl is in obj's local coordinates. The cap joins the submesh drawn with crossMaterial when the
    // renderer has it, and becomes a new last submesh otherwise.
    static std::optional<SlicedHull> Slice(engine::GameObject* obj, const Plane& pl,
                                           const TextureRegion& crossRegion,
                                           const engine::MaterialPtr& crossMaterial);
    // crossIndex is the submesh that receives the cap (the submesh count: a new submesh). No mesh, or a
    // plane that leaves every submesh on one side, gives none.
    static std::optional<SlicedHull> Slice(const engine::Mesh* sharedMesh, const Plane& pl,
                                           const TextureRegion& region, std::uint32_t crossIndex);

    // Whether Slice(obj, pl, ...) would cut, told without slicing where the triangles' sides settle
    // it (the slicer's own side test): true when a submesh has a triangle with no corner below the
    // plane's band and one with a corner below and none above (both stay whole, on either side);
    // false when no triangle has corners on both sides and each submesh lies on one side. None when
    // only a split could tell, or when Slice would refuse the object (it then says why).
    static std::optional<bool> CutsWithoutSlicing(const engine::GameObject* obj, const Plane& pl);
};

}  // namespace Kerfline::Scene
