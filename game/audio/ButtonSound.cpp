/*
 * Looks up the shared sound manager at each press, so the button needs no stored reference across
 * scene loads.
 */
#include "game/audio/ButtonSound.h"

#include "engine/core/Log.h"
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

}  // namespace lather
