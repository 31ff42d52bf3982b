/*
 * Builds a mixer of three groups, each entered at 0 dB, logs a failed build, and hands back
 * whatever mixer the build result holds.
 */
#include "game/audio/GameMixer.h"

#include "engine/core/Log.h"

namespace lather {

engine::AudioMixerPtr CreateGameMixer() {
    engine::AudioMixerDescription layout;
    layout.name = "GameMixer";
    layout.groups = {
        {"Sound", "", 0.0f, "Sound"},
        {"SeparateSource", "", 0.0f, "SeparateSource"},
        {"Music", "", 0.0f, "Music"},
    };
    engine::AudioMixerBuild built = engine::AudioMixer::Create(layout);
    if (!built) engine::Log::Error("{}", built.error);
    return built.mixer;
}

}  // namespace lather
