#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// A lock overlay that opens once its item is claimed or unlocked by progress.
class ButtonsUnlocker : public engine::Component {
public:
    void Start() override;
    static void Describe(engine::TypeInfo<ButtonsUnlocker>&) {}
};

}  // namespace lather
