#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What the RIFF header of a WAV file says against what the file holds. A file that is not RIFF WAVE
// at all says nothing here: the sound library judges it.
struct WavHeaderCheck {
    // A header no sound can be read from as it says (7 bits a sample, a block size that does not
    // match): the sound is refused.
    std::string damaged;
    // Sound data cut short (the header claims more bytes than follow it, a size of 0xFFFFFFFF): the
    // game plays the frames that are there, the content check reports it.
    std::string cutShort;
};

WavHeaderCheck CheckWavHeader(const std::filesystem::path& file);

}  // namespace engine
