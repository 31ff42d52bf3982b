// The world and its stepping: which objects take part, and the order of a fixed step. Shapes,
// bodies, queries and contacts live in files of their own beside this one.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "BoxQuery.h"
#include "BulletWorld.h"
#include "ContactEvents.h"
#include "EntrySync.h"
#include "WorldEntry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::ColliderShape;
using physics_detail::WorldEntry;

// Each scene object with a registered collider or body has one entry here, and an entry lasts only
// while it has a body or at least one shape. Registering and unregistering edit the entry and set
// needsRebuild; no Bullet shape is built at that point.
struct PhysicsWorld::Impl {
    // Declared first, so that the entries' Bullet objects and shapes go before the world they were in.
    physics_detail::BulletWorld bullet;
    std::vector<std::unique_ptr<WorldEntry>> entries;
    // Points into entries. Each entry has its own heap allocation, so these pointers stay good
    // when the vector grows or another entry is erased.
    std::unordered_map<const GameObject*, WorldEntry*> byObject;
    std::uint32_t nextId = 1;
    physics_detail::ContactEvents contacts;

    // Colliders and bodies can outlive the world. Clearing their links makes a later
    // Rigidbody::OnDisable or destructor skip Unregister instead of calling into a destroyed
    // world.
    ~Impl() {
        for (auto& e : entries) {
            bullet.Remove(*e);
            for (auto& s : e->shapes) s.collider->link_.world = nullptr;
            if (e->body) e->body->link_.world = nullptr;
        }
    }

    WorldEntry& EntryFor(GameObject& object) {
        if (auto it = byObject.find(&object); it != byObject.end()) return *it->second;
        auto e = std::make_unique<WorldEntry>();
        e->id = nextId++;
        e->object = &object;
        e->transform = &object.transform();
        WorldEntry* raw = e.get();
        entries.push_back(std::move(e));
        byObject[&object] = raw;
        return *raw;
    }

    WorldEntry* Find(const GameObject& object) {
        auto found = byObject.find(&object);
        return found == byObject.end() ? nullptr : found->second;
    }

    // When it drops the entry, the reference passed in dangles, so callers must not touch the
    // entry afterwards. The map is erased first because its key is read from the entry itself.
    void DropIfEmpty(WorldEntry& e) {
        if (e.body || !e.shapes.empty()) return;
        bullet.Remove(e);
        byObject.erase(e.object);
        entries.erase(
            std::find_if(entries.begin(), entries.end(), [&](const auto& p) { return p.get() == &e; }));
    }

    void SyncAll(bool withBodies) { physics_detail::SyncEntries(bullet, entries, withBodies); }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// Creates the world on first use and hands it to the runtime, which owns it from then on. Find
// below never creates one and gives null when there is no current runtime.
PhysicsWorld& PhysicsWorld::Get() {
    Runtime& runtime = Runtime::Current();
    if (PhysicsWorld* world = runtime.GetSystem<PhysicsWorld>()) return *world;
    auto owned = std::make_unique<PhysicsWorld>();
    PhysicsWorld* world = owned.get();
    runtime.AddSystem(std::move(owned));
    return *world;
}

PhysicsWorld* PhysicsWorld::Find() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<PhysicsWorld>() : nullptr;
}

// The order matters: scene changes go into Bullet, Bullet steps, the results go back to the scene
// objects, and only then are contacts raised, when the step's results have been written back.
void PhysicsWorld::OnFixedStep(float step) {
    impl_->SyncAll(true);
    // With zero substeps allowed, Bullet advances once by exactly this step. It neither splits the
    // time into its own fixed ticks nor carries a remainder over to the next call.
    impl_->bullet.world.stepSimulation(step, 0);
    physics_detail::WriteBackBodies(impl_->entries);
    impl_->contacts.RaiseAfterStep(impl_->bullet.dispatcher);
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->bullet.gravity;
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    impl_->bullet.SetGravity(gravity);
    for (auto& e : impl_->entries) {
        // Bullet lets resting bodies sleep, and a sleeping one would hang where it is under the
        // new gravity until something touched it. Entries without a rigid body give null here.
        if (btRigidBody* rb = e->rigid()) rb->activate(true);
    }
}

// Whatever the caller's vector held is discarded. The sync comes before the search so that
// colliders moved or changed since the last step are found where they are now.
std::size_t PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                     const Quaternion& orientation, std::vector<Collider*>& results) {
    results.clear();
    impl_->SyncAll(false);
    physics_detail::CollectOverlaps(impl_->bullet.broadphase, center, halfExtents, orientation, results);
    return results.size();
}

std::size_t PhysicsWorld::ColliderCount() const {
    std::size_t n = 0;
    for (const auto& e : impl_->entries) n += e->shapes.size();
    return n;
}

std::size_t PhysicsWorld::BodyCount() const {
    std::size_t n = 0;
    for (const auto& e : impl_->entries) n += e->body ? 1 : 0;
    return n;
}

// A collider that already has a world is left alone, so registering twice adds no second shape.
// One of an unknown kind is refused with its link still null, which makes its later Unregister
// return at once.
void PhysicsWorld::Register(Collider& collider) {
    if (collider.link_.world) return;
    ColliderShape s;
    s.collider = &collider;
    // One of the two must be set: BuildShapes takes every shape without a box to be a mesh and
    // follows its mesh pointer.
    s.box = dynamic_cast<BoxCollider*>(&collider);
    s.mesh = dynamic_cast<MeshCollider*>(&collider);
    if (!s.box && !s.mesh) {
        Log::Error("'{}' has a collider of a kind the physics world cannot simulate", collider.name());
        return;
    }
    WorldEntry& e = impl_->EntryFor(collider.gameObject());
    e.shapes.push_back(std::move(s));
    e.needsRebuild = true;
    collider.link_.world = this;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.link_.world != this) return;
    collider.link_.world = nullptr;
    WorldEntry* e = impl_->Find(collider.gameObject());
    if (!e) return;
    auto it = std::find_if(e->shapes.begin(), e->shapes.end(),
                           [&](const ColliderShape& s) { return s.collider == &collider; });
    if (it == e->shapes.end()) return;
    // The Bullet object still points at the shape: take it out of the world first.
    impl_->bullet.Remove(*e);
    e->shapes.erase(it);
    e->needsRebuild = true;
    // The entry may be gone after this call, so it has to come last.
    impl_->DropIfEmpty(*e);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.link_.world) return;
    WorldEntry& e = impl_->EntryFor(body.gameObject());
    // The refused body keeps a null link, so disabling or destroying it later cannot take the
    // first body out of the entry.
    if (e.body) {
        Log::Error("'{}' has two rigid bodies; only the first one is simulated", body.name());
        return;
    }
    e.body = &body;
    e.needsRebuild = true;
    body.link_.world = this;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    if (body.link_.world != this) return;
    body.link_.world = nullptr;
    WorldEntry* e = impl_->Find(body.gameObject());
    if (!e || e->body != &body) return;
    impl_->bullet.Remove(*e);
    e->body = nullptr;
    e->needsRebuild = true;
    impl_->DropIfEmpty(*e);
}

// ---- Physics ---------------------------------------------------------------------------------

namespace Physics {

// Goes through Get, so even reading gravity creates the world if the runtime has none yet.
Vector3 gravity() {
    return PhysicsWorld::Get().gravity();
}

void SetGravity(const Vector3& gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}

// Allocates a new vector for each call; the overload below refills the caller's, which suits a
// query repeated every frame.
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                  const Quaternion& orientation) {
    std::vector<Collider*> results;
    PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, results);
    return results;
}

std::size_t OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       std::vector<Collider*>& results) {
    return PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, results);
}

}  // namespace Physics

}  // namespace engine
