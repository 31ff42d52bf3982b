/*
 * Turns the object each frame by its rate times the frame's duration.
 */
#include "game/cutting/Rotator.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lather {

void Rotator::Update() {
    transform().Rotate(rotationSpeed * engine::Time::deltaTime());
}

}  // namespace lather
