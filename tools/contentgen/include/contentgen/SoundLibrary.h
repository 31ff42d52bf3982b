#pragma once

#include <string>
#include <vector>

#include "contentgen/AudioClip.h"

namespace lather::contentgen {

// One generated sound and what the game plays it for.
struct SoundAsset {
    std::string name;   // file stem under sounds/
    std::string clip;   // the SoundManager clip or role it is made for
    bool loop = false;  // seamless when played looping
    std::string description;
    AudioClip audio;
};

// Every sound effect and the music loop, synthesized from fixed seeds.
std::vector<SoundAsset> BuildSounds();

}  // namespace lather::contentgen
