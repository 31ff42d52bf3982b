#pragma once

#include <memory>
#include <vector>

#include "BulletWorld.h"
#include "WorldEntry.h"

namespace engine::physics_detail {

// Brings each entry in step with its components and its transform: rebuilds its shapes and its
// Bullet object when they changed, hands on its body's settings, and places it where its object
// is. A query needs only the shapes and where they are, not the bodies' settings.
void SyncEntries(BulletWorld& bullet, const std::vector<std::unique_ptr<WorldEntry>>& entries,
                 bool withBodies);

// After a step, the dynamic bodies' poses and velocities written back to their objects and components.
void WriteBackBodies(const std::vector<std::unique_ptr<WorldEntry>>& entries);

}  // namespace engine::physics_detail
