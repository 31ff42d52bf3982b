/*
 * Scales mono float samples to a target loudness, measures their level and encodes them as 16-bit
 * PCM WAV bytes. Both level readings and the encoder start from the same quantized samples, so the
 * reported peak and RMS describe what ends up in the file, not the float buffer. Normalizing
 * changes the floats in place, so it has to come before measuring or encoding to have an effect on
 * them.
 */
#include "contentgen/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace lather::contentgen {

namespace {

constexpr double kSilenceDb = -200.0;

// Zero has no finite logarithm, so silence maps to the floor value; an amplitude of 0.5 gives
// about -6.02 dB.
double ToDb(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : kSilenceDb;
}

// Shifting writes the low byte first whatever the host's byte order, as WAV requires: 0x01020304
// becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

void AudioClip::Normalize(double rmsDbfs, double peakDbfs) {
    double peak = 0.0, sumSq = 0.0;
    for (float s : samples_) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        sumSq += static_cast<double>(s) * s;
    }
    // Silent or empty clips stay untouched; the gains below would otherwise divide by zero.
    if (peak <= 0.0 || samples_.empty()) return;
    const double rms = std::sqrt(sumSq / samples_.size());
    // Leave room for rounding to 16 bit so the quantized peak stays at or under the limit.
    const double peakLimit = std::pow(10.0, peakDbfs / 20.0) - 2.0 / 32768.0;
    // The smaller gain wins, so the RMS target gives way when reaching it would break the peak
    // limit. With rms 0.1, peak 0.8 and targets of -14 and -1 dBFS the candidates are about 1.995
    // and 1.114, and 1.114 is used.
    const double gain = std::min(std::pow(10.0, rmsDbfs / 20.0) / rms, peakLimit / peak);
    for (float& s : samples_) s = static_cast<float>(s * gain);
}

std::vector<int16_t> AudioClip::Quantized() const {
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        // Clamping comes before scaling so the cast to 16 bits cannot overflow; the result spans
        // -32767 to 32767.
        const double v = std::clamp(static_cast<double>(samples_[i]), -1.0, 1.0) * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

double AudioClip::PeakDbfs() const {
    int peak = 0;
    for (int16_t s : Quantized()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return ToDb(peak / 32768.0);
}

double AudioClip::RmsDbfs() const {
    const std::vector<int16_t> q = Quantized();
    if (q.empty()) return kSilenceDb;
    double sumSq = 0.0;
    for (int16_t s : q) sumSq += static_cast<double>(s) * s;
    return ToDb(std::sqrt(sumSq / q.size()) / 32768.0);
}

std::vector<uint8_t> AudioClip::EncodeWav() const {
    const std::vector<int16_t> q = Quantized();
    const uint32_t dataBytes = static_cast<uint32_t>(q.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size counts everything after the first 8 bytes, hence 44 - 8 = 36 plus the data: 100
    // samples give 200 data bytes, a field of 236 and a file of 244 bytes.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kSampleRate);
    PutU32(out, kSampleRate * 2);  // byte rate
    PutU16(out, 2);                // block align
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : q) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace lather::contentgen
