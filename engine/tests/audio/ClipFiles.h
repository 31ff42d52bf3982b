/*
 * Writes and reads the small files that the audio tests load. Sine makes interleaved float
 * samples, WriteClip encodes them through libsndfile, and WriteBytes and ReadBytes handle raw
 * contents, so a test can cut a valid file short. All the paths come from TempPath.
 */
#pragma once

// Tiny sound files written by the tests themselves.

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cliptest {

inline std::string TempPath(const std::string& fileName) {
    // The process id keeps test programs that run at the same time apart. Within one process, the
    // same file name means the same file, and a later write replaces it.
    const auto dir = std::filesystem::temp_directory_path() / ("lather_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / fileName).string();
}

// A sine of `amplitude` at `hertz`, the same on every channel, interleaved.
inline std::vector<float> Sine(int frames, int channels, int rate, float hertz = 440,
                               float amplitude = 0.5f) {
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        // Worked out once per frame and then repeated for each channel, which gives the
        // interleaved order.
        const float v = amplitude * std::sin(2.0f * 3.14159265f * hertz * static_cast<float>(i) /
                                             static_cast<float>(rate));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

// Writes `samples` (interleaved) as a sound file of libsndfile's `format`; returns the path.
inline std::string WriteClip(const std::string& fileName, int format, int channels, int rate,
                             const std::vector<float>& samples) {
    const std::string path = TempPath(fileName);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // An empty path tells the caller that nothing was written.
    if (!f) return {};
    // libsndfile counts frames here, not values, so the size is divided by the channels, which
    // must not be 0.
    sf_writef_float(f, samples.data(),
                    static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)));
    sf_close(f);
    return path;
}

inline std::string WriteBytes(const std::string& fileName, const std::string& bytes) {
    const std::string path = TempPath(fileName);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace cliptest
