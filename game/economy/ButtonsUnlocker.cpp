/*
 * Hides its object at start when the stored flag under either of the object's two item keys,
 * bought or unlocked, equals 1.
 */
#include "game/economy/ButtonsUnlocker.h"

#include "engine/store/Store.h"
#include "game/economy/ObjectItemKey.h"

namespace lather {

void ButtonsUnlocker::Start() {
    if (engine::Prefs().GetInt(ObjectItemKey(gameObject(), ItemKeySuffix::Bought), 0) == 1)
        gameObject().SetActive(false);
    if (engine::Prefs().GetInt(ObjectItemKey(gameObject(), ItemKeySuffix::Unlocked), 0) == 1)
        gameObject().SetActive(false);
}

}  // namespace lather
