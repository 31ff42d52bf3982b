/*
 * Hides its object at start only for the bought flag; an unlocked flag alone changes nothing.
 */
#include "game/economy/SelectionButtonUnlock.h"

#include "engine/store/Store.h"
#include "game/economy/ObjectItemKey.h"

namespace lather {

void SelectionButtonUnlock::Start() {
    if (engine::Prefs().GetInt(ObjectItemKey(gameObject(), ItemKeySuffix::Bought), 0) == 1)
        gameObject().SetActive(false);
}

}  // namespace lather
