#pragma once

#include "BulletWorld.h"
#include "WorldEntry.h"

namespace engine::physics_detail {

// Brings one entry in step with its components and its transform: rebuilds its shapes and its
// Bullet object when they changed, hands on its body's settings, and places it where its object
// is. A query needs only the shapes and where they are, not the bodies' settings.
void SyncEntry(BulletWorld& bullet, WorldEntry& e, bool withBodies);

// After a step, a dynamic body's pose and velocity written back to its object and component.
void WriteBackBody(WorldEntry& e);

}  // namespace engine::physics_detail
