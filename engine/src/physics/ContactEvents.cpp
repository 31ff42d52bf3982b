/*
 * Turns Bullet's contact manifolds into OnCollisionEnter calls. FindNewContacts compares the pairs
 * now in contact with the sorted list kept from the step before, and copies out what the handlers
 * need for each pair that has just begun. Raise runs only after that scan is finished, so no
 * handler is called while the manifolds are being walked. The copies hold Refs, looked up again
 * before use, because a handler may destroy objects that later contacts name.
 */
#include "ContactEvents.h"

#include <algorithm>

#include "BulletConversions.h"
#include "WorldEntry.h"
#include "engine/physics/Collision.h"

namespace engine::physics_detail {

namespace {

// The smaller id goes in the high half, so the order of the two bodies doesn't matter: (7, 3) and
// (3, 7) both give 3 << 32 | 7.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

Collider* ColliderOf(const WorldEntry& e, int childIndex) {
    if (e.shapes.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(e.shapes.size()) && e.shapes.size() > 1) {
        return e.shapes[static_cast<std::size_t>(childIndex)].collider;
    }
    // With a single shape the index need not be a child's (for a triangle mesh it can be a
    // triangle's), so it is ignored.
    return e.shapes[0].collider;
}

// The deepest of the manifold's points at zero distance or closer, if any.
const btManifoldPoint* DeepestTouchingPoint(const btPersistentManifold& manifold) {
    const btManifoldPoint* deepest = nullptr;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() <= 0 && (!deepest || point.getDistance() < deepest->getDistance())) {
            deepest = &point;
        }
    }
    return deepest;
}

// Objects destroyed during this step still hear of it: they are gone only at the end of the frame.
void Deliver(GameObject& receiver, const Collision& collision) {
    const auto& components = receiver.components();
    // By index, with the size read again each time, since a handler may add components during the
    // loop.
    for (std::size_t i = 0; i < components.size(); ++i) components[i]->OnCollisionEnter(collision);
}

Vector3 VelocityOf(const Rigidbody* body) {
    return body ? body->velocity : Vector3(0);
}

}  // namespace

void ContactEvents::RaiseAfterStep(btCollisionDispatcher& dispatcher) {
    Raise(FindNewContacts(dispatcher));
}

std::vector<ContactEvents::Contact> ContactEvents::FindNewContacts(btCollisionDispatcher& dispatcher) {
    std::vector<Contact> began;
    touchingNext_.clear();
    begunKeys_.clear();
    const int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0) continue;
        const auto* ea = static_cast<const WorldEntry*>(manifold->getBody0()->getUserPointer());
        const auto* eb = static_cast<const WorldEntry*>(manifold->getBody1()->getUserPointer());
        if (!ea || !eb || (!ea->dynamic && !eb->dynamic)) continue;
        const std::uint64_t key = PairKey(ea->id, eb->id);
        // A pair stays in contact while Bullet keeps contact points for it; it begins when a point
        // first reaches zero distance. Fast bodies have a second, predictive manifold: one pair
        // still begins once.
        if (std::binary_search(touching_.begin(), touching_.end(), key) ||
            std::find(begunKeys_.begin(), begunKeys_.end(), key) != begunKeys_.end()) {
            touchingNext_.push_back(key);
            continue;
        }
        const btManifoldPoint* deepest = DeepestTouchingPoint(*manifold);
        // Points still apart don't count as touching: the pair goes unrecorded and is tried again
        // next step.
        if (!deepest) continue;
        touchingNext_.push_back(key);
        begunKeys_.push_back(key);
        began.push_back(ContactAt(*ea, *eb, *deepest));
    }
    // The next step's binary search needs the keys sorted; a pair with two manifolds leaves a
    // duplicate to drop. A pair with no contact points left is absent here, so touching again
    // begins anew.
    std::sort(touchingNext_.begin(), touchingNext_.end());
    touchingNext_.erase(std::unique(touchingNext_.begin(), touchingNext_.end()), touchingNext_.end());
    touching_.swap(touchingNext_);
    return began;
}

ContactEvents::Contact ContactEvents::ContactAt(const WorldEntry& ea, const WorldEntry& eb,
                                                const btManifoldPoint& deepest) {
    Contact c;
    c.a = ea.object;
    c.b = eb.object;
    c.colliderA = ColliderOf(ea, deepest.m_index0);
    c.colliderB = ColliderOf(eb, deepest.m_index1);
    c.point = (FromBt(deepest.getPositionWorldOnA()) + FromBt(deepest.getPositionWorldOnB())) * 0.5f;
    c.normalOnB = FromBt(deepest.m_normalWorldOnB);
    return c;
}

void ContactEvents::Raise(const std::vector<Contact>& began) {
    for (const Contact& c : began) {
        GameObject* a = c.a.Get();
        GameObject* b = c.b.Get();
        if (!a || !b) continue;
        Rigidbody* bodyA = a->GetComponent<Rigidbody>();
        Rigidbody* bodyB = b->GetComponent<Rigidbody>();
        // B's velocity as seen from A: with A falling at (0, -3, 0) onto a still B, A is told (0,
        // 3, 0) and B (0, -3, 0).
        const Vector3 relative = VelocityOf(bodyB) - VelocityOf(bodyA);
        Collision toA{b, c.colliderB.Get(), bodyB, c.point, c.normalOnB, relative};
        Deliver(*a, toA);
        // A's handlers have just run; if either object is gone, B isn't told.
        if (!c.b.Get() || !c.a.Get()) continue;
        Collision toB{a, c.colliderA.Get(), bodyA, c.point, -c.normalOnB, -relative};
        Deliver(*b, toB);
    }
}

}  // namespace engine::physics_detail
