/*
 * Turns its object a little every frame, scaled by the frame time.
 */
#include "game/cutting/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void Rotator::Update() {
    // At 90 degrees per second, a frame of 0.02 s turns it by 1.8 degrees.
    transform().Rotate(rotationSpeed * engine::Time::deltaTime());
}

void Rotator::Describe(engine::TypeInfo<Rotator>& type) {
    type.field("rotationSpeed", &Rotator::rotationSpeed);
}

}  // namespace lather
