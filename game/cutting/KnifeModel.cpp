#include "game/cutting/KnifeModel.h"

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Runtime.h"

namespace lather {

void SwapKnifeModel(engine::Ref<engine::GameObject>& shown, const engine::GameObject& chosen,
                    engine::GameObject& parent) {
    if (engine::GameObject* old = shown.Get()) engine::Destroy(old);
    shown = engine::Instantiate(chosen, &parent.transform(), false);
    if (auto* preset = shown->GetComponent<engine::TweenAnimation>()) preset->DORestart();
}

}  // namespace lather
