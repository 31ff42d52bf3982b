/*
 * Passes the button's press on to GameLinks, which opens the privacy policy.
 */
#include "game/audio/Privacy.h"

#include "game/audio/GameLinks.h"

namespace lather {

void Privacy::Pri() {
    GameLinks::OpenPrivacyPolicy();
}

}  // namespace lather
