#pragma once

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "kerfline/Plane.h"
#include "kerfline/TextureRegion.h"
#include "kerfline/scene/SlicedHull.h"

namespace Kerfline::Scene {

// The entry points the game uses: cuts by a world-space point and direction, or by a plane in the
// object's local coordinates, and cuts that also place the halves in the scene.
class SlicerExtensions {
public:
    // World-space cut through position with normal direction; cap texture region (0, 0, 1, 1).
    static std::optional<SlicedHull> Slice(engine::GameObject* obj, engine::Vector3 position,
                                           engine::Vector3 direction,
                                           const engine::MaterialPtr& crossSectionMaterial);
    static std::optional<SlicedHull> Slice(engine::GameObject* obj, engine::Vector3 position,
                                           engine::Vector3 direction, const TextureRegion& textureRegion,
                                           const engine::MaterialPtr& crossSectionMaterial);
    // pl is already in the object's local coordinates.
    static std::optional<SlicedHull> Slice(engine::GameObject* obj, const Plane& pl,
                                           const engine::MaterialPtr& crossSectionMaterial);
    static std::optional<SlicedHull> Slice(engine::GameObject* obj, const Plane& pl,
                                           const TextureRegion& textureRegion,
                                           const engine::MaterialPtr& crossSectionMaterial);

    // Slices and creates the hull objects: [upper, lower], or just the one that exists; empty when
    // nothing was cut.
    static std::vector<engine::GameObject*> SliceInstantiate(engine::GameObject* obj, const Plane& pl,
                                                             const TextureRegion& cuttingRegion,
                                                             const engine::MaterialPtr& crossSectionMaterial);
    static std::vector<engine::GameObject*> SliceInstantiate(engine::GameObject* obj, const Plane& pl);
    static std::vector<engine::GameObject*> SliceInstantiate(engine::GameObject* obj,
                                                             engine::Vector3 position,
                                                             engine::Vector3 direction,
                                                             const TextureRegion& cuttingRegion,
                                                             const engine::MaterialPtr& crossSectionMaterial);
    static std::vector<engine::GameObject*> SliceInstantiate(engine::GameObject* obj,
                                                             engine::Vector3 position,
                                                             engine::Vector3 direction,
                                                             const engine::MaterialPtr& crossSectionMat);
    static std::vector<engine::GameObject*> SliceInstantiate(engine::GameObject* obj,
                                                             engine::Vector3 position,
                                                             engine::Vector3 direction);

    // The cut plane in obj's local coordinates: the normal through the inverse transpose of the
    // world-to-local matrix, normalised (the zero normal when it vanishes); the point through the
    // full inverse transform.
    static Plane LocalPlane(const engine::GameObject& obj, engine::Vector3 position,
                            engine::Vector3 direction);
};

}  // namespace Kerfline::Scene
