#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

AudioClipLoad Failure(const std::string& path, const std::string& reason) {
    return {nullptr, "Cannot load the sound clip '" + path + "': " + reason, {}};
}

}  // namespace

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels,
                               int frequency) {
    if (channels < 1 || frequency < 1) return nullptr;
    auto clip = AudioClipPtr(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    clip->length_ = static_cast<float>(static_cast<double>(clip->frames_) / frequency);
    samples.resize(static_cast<std::size_t>(clip->frames_) * static_cast<std::size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

AudioClipLoad AudioClip::LoadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Failure(path, "no such file");
    if (std::filesystem::is_directory(path, ec)) return Failure(path, "it is a folder, not a file");

    const WavHeaderCheck header = CheckWavHeader(path);
    if (!header.damaged.empty()) return Failure(path, header.damaged);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return Failure(path, sf_strerror(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};

    if (info.channels < 1 || info.channels > 2) {
        return Failure(
            path, "it has " + std::to_string(info.channels) + " channels; only mono and stereo are played");
    }
    if (info.samplerate < 1) return Failure(path, "its sample rate is " + std::to_string(info.samplerate));
    if (info.frames <= 0) return Failure(path, "it holds no sound");
    // Over an hour of sound is no game clip: a broken header rather than a long file.
    if (info.frames > static_cast<sf_count_t>(info.samplerate) * 3600)
        return Failure(path, "its length is not believable");

    // Read as floats: libsndfile scales every format to [-1, 1] that way, while reading float files
    // straight into integers would truncate their samples to 0.
    std::vector<float> floats(static_cast<std::size_t>(info.frames) *
                              static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, floats.data(), info.frames);
    if (read <= 0)
        return Failure(path, std::string("its sound data cannot be read (") + sf_strerror(file) + ")");
    // A file cut short gives the frames that are there.
    floats.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    std::vector<std::int16_t> samples(floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // libsndfile maps 16-bit samples to floats by 1/32768: the same scale back makes them exact.
        const float v = std::isnan(floats[i]) ? 0.0f : std::round(floats[i] * 32768.0f);
        samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    return {Create(StemOf(path), std::move(samples), info.channels, info.samplerate), {}, header.cutShort};
}

AudioClipPtr AudioClip::Load(const std::string& path) {
    AudioClipLoad result = LoadFile(path);
    if (!result) Log::Error("{}", result.error);
    if (!result.cutShort.empty()) Log::Warning("The sound clip '{}' plays short: {}", path, result.cutShort);
    return result.clip;
}

}  // namespace engine
