#pragma once

#include "engine/audio/AudioMixer.h"

namespace lather {

// The mixer the game's sound channels are routed through. Each group exposes its volume under its
// own name: "Sound" (the effects channel), "SeparateSource" (the second effects channel) and
// "Music"; the settings switch them between 0 dB (on) and -80 dB (off).
engine::AudioMixerPtr CreateGameMixer();

}  // namespace lather
