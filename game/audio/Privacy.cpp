/*
 * Forwards a button press, registered by name as "Pri", to the shared privacy link opener.
 */
#include "game/audio/Privacy.h"

#include "engine/core/TypeRegistry.h"
#include "game/audio/GameLinks.h"

namespace lather {

void Privacy::Pri() {
    GameLinks::OpenPrivacyPolicy();
}

void Privacy::Describe(engine::TypeInfo<Privacy>& type) {
    type.method("Pri", &Privacy::Pri);
}

}  // namespace lather
