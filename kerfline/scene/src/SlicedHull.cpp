// Hull meshes as new scene objects, placed and dressed like the object that was cut.
#include "kerfline/scene/SlicedHull.h"

#include <utility>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace Kerfline::Scene {

engine::GameObject* SlicedHull::CreateEmptyObject(const std::string& name, const engine::MeshPtr& hull) {
    // Tested before CreateObject, so that a missing half leaves no empty object behind in the
    // scene.
    if (!hull) {
        return nullptr;
    }
    engine::GameObject* obj = engine::CreateObject(name);
    // The material list stays empty here; Dress fills it for hulls made from an original.
    obj->AddComponent<engine::MeshRenderer>();
    obj->AddComponent<engine::MeshFilter>()->sharedMesh = hull;
    return obj;
}

engine::GameObject* SlicedHull::CreateUpperHull() const {
    return CreateEmptyObject("Upper_Hull", upper_hull);
}
engine::GameObject* SlicedHull::CreateLowerHull() const {
    return CreateEmptyObject("Lower_Hull", lower_hull);
}

engine::GameObject* SlicedHull::CreateUpperHull(const engine::GameObject& original,
                                                engine::MaterialPtr crossSectionMat) const {
    // For a missing half the bare overload returns null, which Dress hands back unchanged.
    return Dress(CreateUpperHull(), original, std::move(crossSectionMat));
}

engine::GameObject* SlicedHull::CreateLowerHull(const engine::GameObject& original,
                                                engine::MaterialPtr crossSectionMat) const {
    return Dress(CreateLowerHull(), original, std::move(crossSectionMat));
}

engine::GameObject* SlicedHull::CreateUpperHull(const engine::GameObject& original) const {
    // With a null material, a cap that has its own submesh still gets a list entry, a null one, so
    // the list keeps its length.
    return CreateUpperHull(original, nullptr);
}

engine::GameObject* SlicedHull::CreateLowerHull(const engine::GameObject& original) const {
    return CreateLowerHull(original, nullptr);
}

engine::GameObject* SlicedHull::Dress(engine::GameObject* obj, const engine::GameObject& original,
                                      engine::MaterialPtr crossSectionMat) const {
    if (obj == nullptr) {
        return nullptr;
    }
    // The local placement only: no parent is set, the caller parents the hull if it needs to.
    const engine::Transform& source = original.transform();
    // The original's local values become the hull's placement without a parent. An original at
    // local (1, 0, 0) under a parent at (0, 2, 0) stands at (1, 2, 0) in the world, but its hull
    // stands at (1, 0, 0) until it gets the same parent.
    obj->transform().SetLocalPosition(source.localPosition());
    obj->transform().SetLocalRotation(source.localRotation());
    obj->transform().SetLocalScale(source.localScale());

    const auto* sourceRenderer = original.GetComponent<engine::Renderer>();
    const auto* sourceFilter = original.GetComponent<engine::MeshFilter>();
    std::vector<engine::MaterialPtr> materials;
    // An original without a renderer contributes no materials, and the list then starts empty.
    if (sourceRenderer != nullptr) {
        materials = sourceRenderer->sharedMaterials;
    }
    // obj comes from CreateEmptyObject, so its filter and mesh exist and are used unchecked.
    const engine::MeshPtr& hull = obj->GetComponent<engine::MeshFilter>()->sharedMesh;
    // Compares with the mesh the original holds now, so hulls must be created before that mesh is
    // replaced. One submesh before and two after means the cap has its own; one and one means it
    // was merged and the list stays as it is. An original without a mesh counts as different.
    const bool sameSubmeshes = sourceFilter != nullptr && sourceFilter->sharedMesh &&
                               sourceFilter->sharedMesh->subMeshCount() == hull->subMeshCount();
    if (!sameSubmeshes) {
        // The cap became a submesh of its own: it is drawn with the cut face's material.
        materials.push_back(std::move(crossSectionMat));
    }
    obj->GetComponent<engine::MeshRenderer>()->sharedMaterials = std::move(materials);
    return obj;
}

}  // namespace Kerfline::Scene
