#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Button.h"

namespace lather {

// The overlay of an item open to every player: it hides itself whenever it is shown.
class ItemLockStatus_personal : public engine::Component {
public:
    bool isItemUnlocked = false;

    void OnEnable() override;
    void UnlockItem();

    static void Describe(engine::TypeInfo<ItemLockStatus_personal>& type);

private:
    engine::Ref<engine::Button> _itemButton;
};

}  // namespace lather
