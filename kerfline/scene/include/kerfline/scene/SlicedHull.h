#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"

namespace Kerfline::Scene {

// The two halves of a cut as engine meshes: the upper hull on the side the plane normal points to,
// and the lower hull. Either may be empty. Each creation step builds a new scene object around the
// same mesh, so creating a hull twice gives two objects that share one mesh.
class SlicedHull {
public:
    SlicedHull() = default;
    SlicedHull(engine::MeshPtr upperHull, engine::MeshPtr lowerHull)
        : upper_hull(std::move(upperHull)), lower_hull(std::move(lowerHull)) {}

    const engine::MeshPtr& upperHull() const { return upper_hull; }
    const engine::MeshPtr& lowerHull() const { return lower_hull; }

    // A bare object at the top level of the scene, named "Upper_Hull" / "Lower_Hull"; null without a mesh.
    engine::GameObject* CreateUpperHull() const;
    engine::GameObject* CreateLowerHull() const;
    // The bare object placed (local position, rotation, scale) and dressed like `original`; its
    // materials are the original's, followed by crossSectionMat when the cap added a submesh.
    engine::GameObject* CreateUpperHull(const engine::GameObject& original,
                                        engine::MaterialPtr crossSectionMat) const;
    engine::GameObject* CreateLowerHull(const engine::GameObject& original,
                                        engine::MaterialPtr crossSectionMat) const;
    engine::GameObject* CreateUpperHull(const engine::GameObject& original) const;
    engine::GameObject* CreateLowerHull(const engine::GameObject& original) const;

private:
    static engine::GameObject* CreateEmptyObject(const std::string& name, const engine::MeshPtr& hull);
    engine::GameObject* Dress(engine::GameObject* obj, const engine::GameObject& original,
                              engine::MaterialPtr crossSectionMat) const;

    engine::MeshPtr upper_hull;
    engine::MeshPtr lower_hull;
};

}  // namespace Kerfline::Scene
