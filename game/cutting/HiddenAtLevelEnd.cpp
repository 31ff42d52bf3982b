/*
 * Polls the shared game state and deactivates its own object once the state reads LEVELCOMPLETE.
 */
#include "game/cutting/HiddenAtLevelEnd.h"

#include "engine/core/GameObject.h"
#include "game/cutting/SoapCuttingController.h"

namespace lather {

void HiddenAtLevelEnd::Update() {
    if (SoapCuttingController::gameState == GameState::LEVELCOMPLETE) gameObject().SetActive(false);
}

}  // namespace lather
