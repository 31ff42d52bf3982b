#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lather {

// Shows `chosen` under `parent` in place of the knife model `shown` held, and plays the new model's
// preset turn; `shown` then refers to the new copy.
void SwapKnifeModel(engine::Ref<engine::GameObject>& shown, const engine::GameObject& chosen,
                    engine::GameObject& parent);

// The knife choice of the cutting scenes: shows model `index` of `knives` under `rig`, in place of
// the copy `shown` holds (then with the model's preset turn) or as the first one; `chosen` and
// `shown` then name the model and its copy. `what` says what is shown ("the stored knife", "to
// choose"). False, with an error naming `owner` and the nothing changed, when the index is outside
// the list, its entry is empty or the rig is not set.
bool ShowKnife(const std::vector<engine::Ref<engine::GameObject>>& knives, int index,
               const engine::Ref<engine::GameObject>& rig, engine::Ref<engine::GameObject>& chosen,
               engine::Ref<engine::GameObject>& shown, const std::string& owner, const char* what);

}  // namespace lather
