#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// What loading a clip file gave: the clip, or why there is none.
struct AudioClipLoad {
    AudioClipPtr clip;
    std::string error;     // names the file and the reason; empty on success
    std::string cutShort;  // a file cut short: what its header claims and what it holds (it still loads)
    explicit operator bool() const { return clip != nullptr; }
};

// A sound held in memory: 16-bit samples, interleaved by channel (mono or stereo).
class AudioClip {
public:
    // A clip made in code (tests, procedural sounds). `samples` holds frames * channels values.
    static AudioClipPtr Create(std::string name, std::vector<std::int16_t> samples, int channels,
                               int frequency);
    // Reads a WAV, OGG or FLAC file (anything libsndfile reads); logs nothing.
    static AudioClipLoad LoadFile(const std::string& path);
    // Reads a clip file; on failure logs one error naming the file and returns null, and a source
    // given a null clip simply stays silent.
    static AudioClipPtr Load(const std::string& path);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample frames per second.
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    int samples() const { return frames_; }
    // Seconds, at pitch 1.
    float length() const { return length_; }
    const std::vector<std::int16_t>& data() const { return data_; }

private:
    AudioClip() = default;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    float length_ = 0;
    std::vector<std::int16_t> data_;
};

}  // namespace engine
