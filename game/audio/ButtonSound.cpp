/*
 * Plays the clip called clipName through the shared sound manager, which is looked up at each
 * press; without a manager it logs an error and plays nothing.
 */
#include "game/audio/ButtonSound.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/SoundManager.h"

namespace lather {

void ButtonSound::Play() {
    SoundManager* sound = SoundManager::instance.Get();
    if (!sound) {
        engine::Log::Error("ButtonSound on '{}': there is no SoundManager", name());
        return;
    }
    sound->PlaySingle(sound->ClipNamed(clipName));
}

void ButtonSound::Describe(engine::TypeInfo<ButtonSound>& type) {
    type.field("clipName", &ButtonSound::clipName).method("Play", &ButtonSound::Play);
}

}  // namespace lather
