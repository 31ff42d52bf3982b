/*
 * Switches its own object off at every enable; UnlockItem does so too and records the unlock.
 */
#include "game/economy/ItemLockStatus_personal.h"

#include "engine/core/GameObject.h"

namespace lather {

void ItemLockStatus_personal::OnEnable() {
    gameObject().SetActive(false);
}

void ItemLockStatus_personal::UnlockItem() {
    isItemUnlocked = true;
    gameObject().SetActive(false);
}

}  // namespace lather
