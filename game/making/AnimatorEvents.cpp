#include "game/making/AnimatorEvents.h"

#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/making/PeelingSoapController.h"

namespace lather {

void AnimatorEvents::Peelcomplete() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->StopPlaySingle();
    if (PeelingSoapController* soap = PeelingSoapController::Instance.Get()) soap->MoveToNext();
    else engine::Log::Error("AnimatorEvents on '{}': Peelcomplete, but there is no PeelingSoapController", name());
}

void AnimatorEvents::Describe(engine::TypeInfo<AnimatorEvents>& type) {
    type.method("Peelcomplete", &AnimatorEvents::Peelcomplete);
}

}  // namespace lather
