#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// On the surface that catches falling pieces: whatever lands on it is removed, except the knife.
class Destroyer : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Describe(engine::TypeInfo<Destroyer>&) {}
};

}  // namespace lather
