// World-space cuts converted to the object's local space, and cuts that place their halves.
#include "kerfline/scene/SlicerExtensions.h"

#include "kerfline/Slicer.h"
#include "kerfline/scene/Slicer.h"

namespace Kerfline::Scene {
namespace {

// Shared by the overloads that take no region.
const TextureRegion kWholeTexture(0.0f, 0.0f, 1.0f, 1.0f);

}  // namespace

Plane SlicerExtensions::LocalPlane(const engine::GameObject& obj, engine::Vector3 position,
                                   engine::Vector3 direction) {
    // Reads the object's matrix at the time of the call, so the plane is out of date once the
    // object moves. For an object at (1, 2, 0) with scale 2, the world point (1, 3, 0) becomes (0,
    // 0.5, 0), and the up direction is (0, 1, 0) again after normalising.
    return Kerfline::Slicer::LocalPlane(obj.transform().worldToLocalMatrix(), position, direction);
}

std::optional<SlicedHull> SlicerExtensions::Slice(engine::GameObject* obj, engine::Vector3 position,
                                                  engine::Vector3 direction,
                                                  const engine::MaterialPtr& crossSectionMaterial) {
    return Slice(obj, position, direction, kWholeTexture, crossSectionMaterial);
}

std::optional<SlicedHull> SlicerExtensions::Slice(engine::GameObject* obj, engine::Vector3 position,
                                                  engine::Vector3 direction,
                                                  const TextureRegion& textureRegion,
                                                  const engine::MaterialPtr& crossSectionMaterial) {
    // LocalPlane needs an object to read the matrix from, so null goes directly to Slicer::Slice,
    // which logs the warning before it looks at the placeholder plane.
    if (obj == nullptr) {
        // nullptr would fit both Slice overloads; the material as last argument selects the one
        // for scene objects.
        return Slicer::Slice(nullptr, Plane(), textureRegion, crossSectionMaterial);
    }
    return Slice(obj, LocalPlane(*obj, position, direction), textureRegion, crossSectionMaterial);
}

std::optional<SlicedHull> SlicerExtensions::Slice(engine::GameObject* obj, const Plane& pl,
                                                  const engine::MaterialPtr& crossSectionMaterial) {
    return Slice(obj, pl, kWholeTexture, crossSectionMaterial);
}

std::optional<SlicedHull> SlicerExtensions::Slice(engine::GameObject* obj, const Plane& pl,
                                                  const TextureRegion& textureRegion,
                                                  const engine::MaterialPtr& crossSectionMaterial) {
    // Slicer is the scene class here. The core class of the same name needs its Kerfline:: prefix,
    // as in LocalPlane.
    return Slicer::Slice(obj, pl, textureRegion, crossSectionMaterial);
}

std::vector<engine::GameObject*> SlicerExtensions::SliceInstantiate(
    engine::GameObject* obj, const Plane& pl, const TextureRegion& cuttingRegion,
    const engine::MaterialPtr& crossSectionMaterial) {
    // A null obj gives no hull, so the dereferences of obj below are reached only with a real
    // object.
    const std::optional<SlicedHull> hull = Slicer::Slice(obj, pl, cuttingRegion, crossSectionMaterial);
    if (!hull) {
        return {};
    }
    std::vector<engine::GameObject*> created;
    // Slice chose the cap's submesh by this material, and Dress appends it when that submesh is
    // new, so both steps must get the same one. obj must also still hold the mesh that was cut,
    // since Dress compares submesh counts with it. obj itself stays in the scene unchanged, and
    // the caller decides what becomes of it.
    if (engine::GameObject* upper = hull->CreateUpperHull(*obj, crossSectionMaterial)) {
        created.push_back(upper);
    }
    // Added second, so that with two halves the upper one is at index 0.
    if (engine::GameObject* lower = hull->CreateLowerHull(*obj, crossSectionMaterial)) {
        created.push_back(lower);
    }
    return created;
}

std::vector<engine::GameObject*> SlicerExtensions::SliceInstantiate(engine::GameObject* obj,
                                                                    const Plane& pl) {
    // Without a material the cap becomes a new last submesh, and its entry in the hull's material
    // list is null.
    return SliceInstantiate(obj, pl, kWholeTexture, nullptr);
}

std::vector<engine::GameObject*> SlicerExtensions::SliceInstantiate(
    engine::GameObject* obj, engine::Vector3 position, engine::Vector3 direction,
    const TextureRegion& cuttingRegion, const engine::MaterialPtr& crossSectionMaterial) {
    // Same detour as in Slice: the plane overload reports the null object and returns an empty
    // list.
    if (obj == nullptr) {
        return SliceInstantiate(nullptr, Plane(), cuttingRegion, crossSectionMaterial);
    }
    return SliceInstantiate(obj, LocalPlane(*obj, position, direction), cuttingRegion, crossSectionMaterial);
}

std::vector<engine::GameObject*> SlicerExtensions::SliceInstantiate(
    engine::GameObject* obj, engine::Vector3 position, engine::Vector3 direction,
    const engine::MaterialPtr& crossSectionMat) {
    return SliceInstantiate(obj, position, direction, kWholeTexture, crossSectionMat);
}

std::vector<engine::GameObject*> SlicerExtensions::SliceInstantiate(engine::GameObject* obj,
                                                                    engine::Vector3 position,
                                                                    engine::Vector3 direction) {
    return SliceInstantiate(obj, position, direction, kWholeTexture, nullptr);
}

}  // namespace Kerfline::Scene
