/*
 * Replaces the knife model that hangs under a rig. ShowKnife checks index, entry and rig before it
 * touches either reference, then makes the first copy itself or leaves a replacement to
 * SwapKnifeModel, which destroys the old copy first.
 */
#include "game/cutting/KnifeModel.h"

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lather {

void SwapKnifeModel(engine::Ref<engine::GameObject>& shown, const engine::GameObject& chosen,
                    engine::GameObject& parent) {
    if (engine::GameObject* old = shown.Get()) engine::Destroy(old);
    shown = engine::Instantiate(chosen, &parent.transform(), false);
    if (auto* preset = shown->GetComponent<engine::TweenAnimation>()) preset->DORestart();
}

bool ShowKnife(const std::vector<engine::Ref<engine::GameObject>>& knives, int index,
               const engine::Ref<engine::GameObject>& rig, engine::Ref<engine::GameObject>& chosen,
               engine::Ref<engine::GameObject>& shown, const std::string& owner, const char* what) {
    // The range test comes before knives[index], so the list is not read outside its bounds: with
    // 3 knives, -1 and 3 both stop here.
    if (index < 0 || index >= static_cast<int>(knives.size()) || !knives[index]) {
        engine::Log::Error("{}: there is no knife {} {} (Knives holds {})", owner, index, what,
                           knives.size());
        return false;
    }
    if (!rig) {
        engine::Log::Error("{}: CurrentKnifeParent is not set", owner);
        return false;
    }
    chosen = knives[index];
    if (shown)
        SwapKnifeModel(shown, *chosen, *rig);
    else
        shown = engine::Instantiate(*chosen, &rig->transform(), false);
    return true;
}

}  // namespace lather
