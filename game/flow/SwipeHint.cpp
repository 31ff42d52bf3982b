/*
 * Holds no state of its own: an empty reference or an already hidden hint ends the check before
 * input is read.
 */
#include "game/flow/SwipeHint.h"

#include "engine/input/Input.h"

namespace lather {

void HideSwipeHintOnDownwardDrag(const engine::Ref<engine::GameObject>& swipeIndication) {
    engine::GameObject* hint = swipeIndication.Get();
    if (hint && hint->activeInHierarchy() && engine::Input::GetMouseButton(0) &&
        engine::Input::GetAxis("Mouse Y") < 0) {
        hint->SetActive(false);
    }
}

}  // namespace lather
