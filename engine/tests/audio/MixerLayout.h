/*
 * Packs a mixer name and its groups, taken by value and moved, into one description for tests.
 */
#pragma once

#include "engine/audio/AudioMixer.h"

namespace mixertest {

inline engine::AudioMixerDescription Layout(std::string name,
                                            std::vector<engine::AudioMixerDescription::Group> groups) {
    engine::AudioMixerDescription d;
    d.name = std::move(name);
    d.groups = std::move(groups);
    return d;
}

}  // namespace mixertest
