/*
 * Switches its object off each time it is enabled; UnlockItem does the same and also sets
 * isItemUnlocked, a field of this component that is not written to the store here.
 */
#include "game/economy/ItemLockStatus_personal.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void ItemLockStatus_personal::OnEnable() {
    gameObject().SetActive(false);
}

void ItemLockStatus_personal::UnlockItem() {
    isItemUnlocked = true;
    gameObject().SetActive(false);
}

void ItemLockStatus_personal::Describe(engine::TypeInfo<ItemLockStatus_personal>& type) {
    type.field("isItemUnlocked", &ItemLockStatus_personal::isItemUnlocked)
        .method("UnlockItem", &ItemLockStatus_personal::UnlockItem);
}

}  // namespace lather
