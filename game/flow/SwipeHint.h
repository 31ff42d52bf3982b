#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lather {

// Hides the swipe hint once the finger, held down, moves down the screen. Every scene that is played
// by dragging down (the cutting levels, the bonus level, peeling) shows the same hint.
void HideSwipeHintOnDownwardDrag(const engine::Ref<engine::GameObject>& swipeIndication);

}  // namespace lather
