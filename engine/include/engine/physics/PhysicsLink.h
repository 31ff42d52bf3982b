#pragma once

namespace engine {

class PhysicsWorld;

// The world a physics component is registered with. A copied component starts unregistered: the
// copy registers itself when it is enabled.
struct PhysicsLink {
    PhysicsWorld* world = nullptr;

    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};

}  // namespace engine
