#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// A button that opens the privacy page (the same address as the settings panel's link).
class Privacy : public engine::Component {
public:
    void Pri();

    static void Describe(engine::TypeInfo<Privacy>& type);
};

}  // namespace lather
