/*
 * Reads the object's shop key once in Start and deactivates the object when the stored number is
 * above zero.
 */
#include "game/economy/ShopVerify.h"

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/economy/ObjectItemKey.h"

namespace lather {

void ShopVerify::Start() {
    const std::string key = ObjectItemKey(gameObject(), ItemKeySuffix::Shop);
    if (engine::Prefs().GetInt(key, 0) > 0) {
        engine::Log::Debug("{}", key);
        gameObject().SetActive(false);
    }
}

}  // namespace lather
