#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// A lock overlay on a selection button that opens only once its item is claimed.
class SelectionButtonUnlock : public engine::Component {
public:
    void Start() override;
    static void Describe(engine::TypeInfo<SelectionButtonUnlock>&) {}
};

}  // namespace lather
