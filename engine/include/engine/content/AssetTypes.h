#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved 32-bit float samples. The audio module makes its clips from these.
struct SoundData {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    float length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(channels) /
                         static_cast<float>(sampleRate)
                   : 0.0f;
    }
};
using SoundDataPtr = std::shared_ptr<SoundData>;

// A font file the interface opens at the sizes it needs.
struct FontAsset {
    std::string name;
    std::filesystem::path file;
};
using FontAssetPtr = std::shared_ptr<FontAsset>;

}  // namespace engine
