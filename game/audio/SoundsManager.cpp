/*
 * Starts one randomly picked soap sound, after checking that the list has entries and that the
 * picked one is set.
 */
#include "game/audio/SoundsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void SoundsManager::PlaySoapSound() {
    if (soapSounds.empty()) {
        engine::Log::Error("SoundsManager on '{}': soapSounds is empty", name());
        return;
    }
    // The size is the upper bound and must not itself be drawn: four sources need an index from 0
    // to 3.
    const int index = engine::Random::Range(0, static_cast<int>(soapSounds.size()));
    engine::AudioSource* source = soapSounds[index].Get();
    if (!source) {
        engine::Log::Error("SoundsManager on '{}': soapSounds[{}] is not set", name(), index);
        return;
    }
    if (!source->isPlaying()) source->Play();
}

void SoundsManager::Describe(engine::TypeInfo<SoundsManager>& type) {
    type.field("soapSounds", &SoundsManager::soapSounds)
        .method("PlaySoapSound", &SoundsManager::PlaySoapSound);
}

}  // namespace lather
