#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace lather {

// Spins its object at a constant rate.
class Rotator : public engine::Component {
public:
    // Degrees per second about the local x, y and z axes.
    engine::Vector3 rotationSpeed{0};

    void Update() override;

    static void Describe(engine::TypeInfo<Rotator>& type);
};

}  // namespace lather
