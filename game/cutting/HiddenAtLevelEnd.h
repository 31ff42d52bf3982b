#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// A control of the cutting level's own (the knife choice's button) that has no place on the finish
// screen: its object hides as the level completes.
class HiddenAtLevelEnd : public engine::Component {
public:
    void Update() override;

    static void Describe(engine::TypeInfo<HiddenAtLevelEnd>&) {}
};

}  // namespace lather
