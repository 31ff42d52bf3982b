#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// On a knife purchase button or a mold's lock overlay: hides itself when its item was bought with coins.
class ShopVerify : public engine::Component {
public:
    void Start() override;
    static void Describe(engine::TypeInfo<ShopVerify>&) {}
};

}  // namespace lather
