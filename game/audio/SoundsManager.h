#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Plays one of several soap-cutting sounds, each preloaded on its own source.
class SoundsManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::AudioSource>> soapSounds;

    // One source at random; if that one is still playing, nothing (no other is tried).
    void PlaySoapSound();

    static void Describe(engine::TypeInfo<SoundsManager>& type);
};

}  // namespace lather
