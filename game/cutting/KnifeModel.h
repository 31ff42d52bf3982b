#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lather {

// Shows `chosen` under `parent` in place of the knife model `shown` held, and plays the new model's
// preset turn; `shown` then refers to the new copy.
void SwapKnifeModel(engine::Ref<engine::GameObject>& shown, const engine::GameObject& chosen,
                    engine::GameObject& parent);

}  // namespace lather
