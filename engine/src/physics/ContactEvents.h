#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine::physics_detail {

struct WorldEntry;

// Collision-enter events: after each step, the pairs of objects that have begun to touch (at
// least one of them a dynamic body) hear of it through their components' OnCollisionEnter.
class ContactEvents {
public:
    // Compares the step's touching manifolds with the previous step's, then tells both objects of
    // each pair that began to touch.
    void RaiseAfterStep(btCollisionDispatcher& dispatcher);

private:
    struct Contact {
        Ref<GameObject> a, b;
        Ref<Collider> colliderA, colliderB;
        Vector3 point{0};
        Vector3 normalOnB{0};  // from b toward a
    };

    std::vector<Contact> FindNewContacts(btCollisionDispatcher& dispatcher);
    static Contact ContactAt(const WorldEntry& ea, const WorldEntry& eb, const btManifoldPoint& deepest);
    static void Raise(const std::vector<Contact>& began);

    // Pairs of entries in contact after the last step, sorted.
    std::vector<std::uint64_t> touching_;
    std::vector<std::uint64_t> touchingNext_;
    std::vector<std::uint64_t> begunKeys_;
};

}  // namespace engine::physics_detail
