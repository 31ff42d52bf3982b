#include "game/making/AnimatorEvents.h"

namespace lather {

void AnimatorEvents::Describe(engine::TypeInfo<AnimatorEvents>& type) { (void)type; }

}  // namespace lather
