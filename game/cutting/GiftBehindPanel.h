#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// On a panel that opens over the cutting finish (the new item's): the level's gift, a 3D prop that
// would stand over the panel's card, steps out of sight while the panel is open and back when it closes.
class GiftBehindPanel : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(engine::TypeInfo<GiftBehindPanel>&) {}

private:
    engine::Ref<engine::GameObject> hidden_;
};

}  // namespace lather
