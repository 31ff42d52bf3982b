#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lather::contentgen {

// A mono sound at 44100 Hz, synthesized in floats and stored as 16-bit PCM.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip() = default;
    explicit AudioClip(std::vector<float> samples) : samples_(std::move(samples)) {}

    const std::vector<float>& Samples() const { return samples_; }
    std::vector<float>& Samples() { return samples_; }

    double LengthSeconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }

    // Scales the clip so that its RMS reaches rmsDbfs unless that would push the peak above peakDbfs,
    // in which case the peak decides.
    void Normalize(double rmsDbfs, double peakDbfs);

    // The 16-bit samples exactly as they are written to the file.
    std::vector<int16_t> Quantized() const;

    // Levels of the quantized samples, in dB relative to full scale (-inf for silence as -200).
    double PeakDbfs() const;
    double RmsDbfs() const;

    // A RIFF/WAVE file: PCM, mono, 16 bit, 44100 Hz.
    std::vector<uint8_t> EncodeWav() const;
    // An Ogg Vorbis file, mono, 44100 Hz, at libvorbis's variable-rate `quality` (-0.1 to 1). The
    // same clip gives the same bytes on every run (the stream's serial number is fixed).
    std::vector<uint8_t> EncodeOggVorbis(float quality) const;

private:
    std::vector<float> samples_;
};

}  // namespace lather::contentgen
