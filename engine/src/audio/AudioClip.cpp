/*
 * Decodes sound files into interleaved 16-bit samples held by an AudioClip. LoadFile sends .ogg
 * files to stb_vorbis and the rest through a WAV header check to libsndfile. Both paths check
 * channels, rate and length before they allocate, then pass the frames really read to Create.
 * Failures travel as a null clip with a reason, which Load logs for callers that want just the
 * clip.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>
// The one-file Ogg Vorbis decoder: its implementation is in Debian's libstb (the browser build
// compiles it in cmake/web/ThirdPartyImplementations.cpp).
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/audio/WavHeader.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The clip's name is the file name without folder or extension: "sounds/hit.wav" becomes "hit".
std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

AudioClipLoad Failure(const std::string& path, const std::string& reason) {
    return {nullptr, "Cannot load the sound clip '" + path + "': " + reason, {}};
}

// Over an hour of sound is no game clip: a broken header rather than a long file.
bool BelievableLength(long long frames, int rate) {
    // At 48000 Hz the limit is 172,800,000 frames, and exactly an hour still passes. The cast
    // comes before the multiplication because a 32-bit product would overflow from 596,524 Hz up.
    return frames <= static_cast<long long>(rate) * 3600;
}

bool IsOggVorbis(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Lower-casing lets ".OGG" match too. The parameter is unsigned char because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ogg";
}

// Music and long sounds ship as Ogg Vorbis, decoded here rather than by libsndfile, so that the
// browser build needs no Vorbis library.
AudioClipLoad LoadOggVorbis(const std::string& path) {
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!vorbis)
        return Failure(path,
                       "it is not an Ogg Vorbis stream (stb_vorbis error " + std::to_string(error) + ")");
    // Closes the decoder on every return below, the failures included.
    struct Closer {
        stb_vorbis* v;
        ~Closer() { stb_vorbis_close(v); }
    } closer{vorbis};
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const int rate = static_cast<int>(info.sample_rate);
    if (channels < 1 || channels > 2) {
        return Failure(path,
                       "it has " + std::to_string(channels) + " channels; only mono and stereo are played");
    }
    if (rate < 1) return Failure(path, "its sample rate is " + std::to_string(rate));
    // This counts frames, not single values: a stereo stream of 1000 frames needs room for 2000
    // samples.
    const unsigned frames = stb_vorbis_stream_length_in_samples(vorbis);
    if (frames == 0) return Failure(path, "it holds no sound");
    if (!BelievableLength(frames, rate)) return Failure(path, "its length is not believable");
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    // The size passed in is in samples, but the result is in frames per channel, hence the
    // multiplication in the resize that drops the unread tail.
    const int read = stb_vorbis_get_samples_short_interleaved(vorbis, channels, samples.data(),
                                                              static_cast<int>(samples.size()));
    if (read <= 0) return Failure(path, "its sound data cannot be read");
    samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(channels));
    return {AudioClip::Create(StemOf(path), std::move(samples), channels, rate), {}, {}};
}

}  // namespace

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> samples, int channels,
                               int frequency) {
    // Guards the divisions below. Callers get null for a channel count or frequency under 1.
    if (channels < 1 || frequency < 1) return nullptr;
    auto clip = AudioClipPtr(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Only whole frames count: 7 stereo samples make 3 frames, and the resize below drops the
    // seventh so that data_ and frames_ agree.
    clip->frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    clip->length_ = static_cast<float>(static_cast<double>(clip->frames_) / frequency);
    samples.resize(static_cast<std::size_t>(clip->frames_) * static_cast<std::size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

AudioClipLoad AudioClip::LoadFile(const std::string& path) {
    std::error_code ec;
    // The error_code overloads do not throw; a path that cannot be queried is reported as missing.
    if (!std::filesystem::exists(path, ec)) return Failure(path, "no such file");
    if (std::filesystem::is_directory(path, ec)) return Failure(path, "it is a folder, not a file");
    if (IsOggVorbis(path)) return LoadOggVorbis(path);

    // A damaged header ends the load here, while a file that is merely cut short goes on and its
    // note travels with the clip in the result.
    const WavHeaderCheck header = CheckWavHeader(path);
    if (!header.damaged.empty()) return Failure(path, header.damaged);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // There is no handle to ask after a failed open; a null argument makes libsndfile report that
    // failure.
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
    if (!BelievableLength(info.frames, info.samplerate)) return Failure(path, "its length is not believable");

    // Read as floats: libsndfile scales every format to [-1, 1] that way, while reading float files
    // straight into integers would truncate their samples to 0.
    std::vector<float> floats(static_cast<std::size_t>(info.frames) *
                              static_cast<std::size_t>(info.channels));
    // sf_readf_float counts in frames, so the buffer must hold frames times channels values.
    const sf_count_t read = sf_readf_float(file, floats.data(), info.frames);
    if (read <= 0)
        return Failure(path, std::string("its sound data cannot be read (") + sf_strerror(file) + ")");
    // A file cut short gives the frames that are there.
    floats.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    std::vector<std::int16_t> samples(floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // libsndfile maps 16-bit samples to floats by 1/32768: the same scale back makes them exact.
        const float v = std::isnan(floats[i]) ? 0.0f : std::round(floats[i] * 32768.0f);
        // A float of 1.0 scales to 32768, one more than the type holds, and is clamped to 32767;
        // -1.0 gives -32768, which fits. Converting an out-of-range float would be undefined.
        samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    return {Create(StemOf(path), std::move(samples), info.channels, info.samplerate), {}, header.cutShort};
}

AudioClipPtr AudioClip::Load(const std::string& path) {
    AudioClipLoad result = LoadFile(path);
    if (!result) Log::Error("{}", result.error);
    // A clip that is cut short is still returned, so this is a warning beside a usable clip.
    if (!result.cutShort.empty()) Log::Warning("The sound clip '{}' plays short: {}", path, result.cutShort);
    return result.clip;
}

}  // namespace engine
