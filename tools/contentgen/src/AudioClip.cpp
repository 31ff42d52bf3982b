/*
 * Levels, measures and encodes one mono clip of float samples. Normalize rewrites the samples in
 * place, while the measuring and encoding methods leave them alone and work from Quantized, so the
 * reported levels and both file formats describe the same 16-bit values. The WAV path puts those
 * values behind a 44-byte header; the Ogg path turns them back into floats and feeds them through
 * libvorbis. Normalize has to run before a clip is measured or encoded to have any effect there.
 */
#include "contentgen/AudioClip.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace lather::contentgen {

namespace {

// Stands in for minus infinity, so a silent clip still has a level that compares and prints like
// any other number.
constexpr double kSilenceDb = -200.0;

double ToDb(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : kSilenceDb;
}

// Lowest byte first, the order RIFF needs, whatever the host's own byte order: 0x01020304 goes out
// as 04 03 02 01.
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

// Applies one gain, the smaller of what the RMS target asks for and what the peak limit allows, so
// a spiky clip ends up quieter than rmsDbfs rather than over the peak. With targets of -20 and -1
// dBFS, a clip of RMS 0.05 and peak 0.9 asks for 0.1 / 0.05 = 2 but is allowed only 0.891 / 0.9 =
// 0.99.
void AudioClip::Normalize(double rmsDbfs, double peakDbfs) {
    double peak = 0.0, sumSq = 0.0;
    for (float s : samples_) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        sumSq += static_cast<double>(s) * s;
    }
    // Silence has no level to scale, and both divisions below would be by zero.
    if (peak <= 0.0 || samples_.empty()) return;
    const double rms = std::sqrt(sumSq / samples_.size());
    // Leave room for rounding to 16 bit so the quantized peak stays at or under the limit.
    const double peakLimit = std::pow(10.0, peakDbfs / 20.0) - 2.0 / 32768.0;
    const double gain = std::min(std::pow(10.0, rmsDbfs / 20.0) / rms, peakLimit / peak);
    for (float& s : samples_) s = static_cast<float>(s * gain);
}

std::vector<int16_t> AudioClip::Quantized() const {
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        // Clamped before scaling, so a sample of 1.5 saturates at 32767 instead of wrapping to a
        // negative value in the cast.
        const double v = std::clamp(static_cast<double>(samples_[i]), -1.0, 1.0) * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

double AudioClip::PeakDbfs() const {
    int peak = 0;
    for (int16_t s : Quantized()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Divides by 32768 although Quantized scales by 32767, so a full-scale sample reads a hair
    // under 0 dBFS.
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
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples.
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

// libvorbis's encoding loop: headers first, then the samples a block at a time, each finished page
// appended as it comes.
std::vector<uint8_t> AudioClip::EncodeOggVorbis(float quality) const {
    // Fixed, so that the serial number does not make the file differ from run to run.
    constexpr int kSerialNumber = 0x4C617468;
    constexpr std::size_t kChunk = 4096;
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // An empty result is how the caller learns that the encoder refused these settings.
    if (vorbis_encode_init_vbr(&info, 1, kSampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "Lather contentgen");
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);
    ogg_page page;
    auto put = [&out](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The decoder needs the three headers first and in this order. The flush after them ends their
    // last page early, so audio starts on a page of its own.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) put(page);

    const std::vector<int16_t> quantized = Quantized();
    // Ends from inside: after the last samples one more pass with n == 0 closes the stream and
    // drains the blocks libvorbis still holds. 10000 samples go in as 4096, 4096, 1808 and 0.
    for (std::size_t at = 0;;) {
        const std::size_t n = std::min(kChunk, quantized.size() - at);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                buffer[0][i] = static_cast<float>(quantized[at + i]) / 32768.0f;
            at += n;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) put(page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) put(page);

    // Torn down in reverse order of setup; info goes last because dsp refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace lather::contentgen
