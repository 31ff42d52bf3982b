/*
 * Builds the sound library once and checks each clip in three forms: the samples in memory, the
 * WAV bytes and the Ogg Vorbis bytes. Quantized() is the common reference, since the level,
 * distinctness, WAV and decoding tests all compare against those 16-bit values. The encoded forms
 * are checked both by reading header fields at fixed offsets and by decoding them with libsndfile
 * and stb_vorbis. The tests share one static list and only read it, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "contentgen/SoundLibrary.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace lather::contentgen {
namespace {

// Reads four bytes, lowest first: 44 AC 00 00 in hex gives 0xAC44, which is 44100. The top byte is
// widened to unsigned before the shift because a plain int would run into its sign bit from 0x80
// up. The caller must make sure that at + 3 is inside the buffer.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
// Takes four bytes as text without a terminator; the buffer must reach at least to at + 4.
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// The list is static so that the whole suite pays for synthesis once instead of once per test.
class SoundLevelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sounds_ = BuildSounds(); }
    static std::vector<SoundAsset> sounds_;
};

std::vector<SoundAsset> SoundLevelsTest::sounds_;

TEST_F(SoundLevelsTest, NoClipClipsAndEveryOneIsAudible) {
    for (const SoundAsset& s : sounds_) {
        SCOPED_TRACE(s.name);
        // -1 dBFS is about 0.891 of full scale.
        EXPECT_LE(s.audio.PeakDbfs(), -1.0);
        EXPECT_GT(s.audio.RmsDbfs(), -30.0);
        EXPECT_LT(s.audio.RmsDbfs(), -12.0);
        // No sample rounds to full scale in the file itself.
        for (int16_t v : s.audio.Quantized()) ASSERT_LT(std::abs(static_cast<int>(v)), 32767);
        EXPECT_GT(s.audio.LengthSeconds(), 0.05);
        EXPECT_LE(s.audio.LengthSeconds(), s.loop ? 30.0 : 2.5);
    }
}

TEST_F(SoundLevelsTest, LevelsAreMeasuredOnTheQuantizedSamples) {
    // A full-scale square wave at half amplitude: peak and RMS are both -6.02 dBFS.
    AudioClip clip(std::vector<float>(1000, 0.5f));
    // Flipping every second sample leaves each magnitude at 0.5, so peak and RMS agree: 20 *
    // log10(0.5) = -6.02.
    for (size_t i = 0; i < clip.Samples().size(); i += 2) clip.Samples()[i] = -0.5f;
    EXPECT_NEAR(clip.PeakDbfs(), -6.02, 0.01);
    EXPECT_NEAR(clip.RmsDbfs(), -6.02, 0.01);
    // One spike in near silence: reaching -3 dBFS RMS would clip, so the peak limit wins.
    AudioClip loud(std::vector<float>(1000, 0.01f));
    loud.Samples()[500] = 1.5f;
    // The RMS starts near 0.05 and -3 dBFS is about 0.71, so the RMS target alone would ask for a
    // gain of over ten and push the spike far past full scale.
    loud.Normalize(-3.0, -1.0);
    EXPECT_LE(loud.PeakDbfs(), -1.0);
    // The lower bound shows that the gain goes right up to the peak limit rather than stopping
    // somewhere quieter.
    EXPECT_GT(loud.PeakDbfs(), -1.1);
}

TEST_F(SoundLevelsTest, EveryClipTheGamePlaysIsThere) {
    // Several sounds may share one clip, so clips are counted in a multiset, while names must be
    // unique and insert reports a repeat.
    std::multiset<std::string> clips;
    std::set<std::string> names;
    for (const SoundAsset& s : sounds_) {
        clips.insert(s.clip);
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
    }
    for (const char* clip : {"LiquidPour", "CapClose", "CapOpen", "SeedMoldGoBackWoosh", "Peeling",
                             "InsufficientCash", "confetti", "CloseButton", "PlayButton", "itemfound",
                             "SelectionSound", "UnlockSound", "CoinSound", "BackgroundMusic"}) {
        EXPECT_EQ(clips.count(clip), 1u) << clip;
    }
    EXPECT_GE(clips.count("soapSounds"), 3u);
}

TEST_F(SoundLevelsTest, ClipsAreDistinct) {
    for (size_t i = 0; i < sounds_.size(); ++i) {
        for (size_t j = i + 1; j < sounds_.size(); ++j)
            EXPECT_NE(sounds_[i].audio.Quantized(), sounds_[j].audio.Quantized())
                << sounds_[i].name << " " << sounds_[j].name;
    }
}

TEST_F(SoundLevelsTest, LoopsJoinWithoutAClick) {
    for (const SoundAsset& s : sounds_) {
        if (!s.loop) continue;
        SCOPED_TRACE(s.name);
        const std::vector<float>& x = s.audio.Samples();
        double largestStep = 0;
        for (size_t i = 1; i < x.size(); ++i)
            largestStep = std::max(largestStep, static_cast<double>(std::fabs(x[i] - x[i - 1])));
        // The wrap from the last sample to the first is no bigger a step than the sound takes anyway.
        EXPECT_LE(std::fabs(x.front() - x.back()), largestStep);
        // The absolute bound covers harsh sounds, whose own largest step could be big enough to
        // let an audible jump through the relative check.
        EXPECT_LT(std::fabs(x.front() - x.back()), 0.05);
    }
}

TEST_F(SoundLevelsTest, WavFilesArePcm16MonoWithTheirSamples) {
    for (const SoundAsset& s : sounds_) {
        SCOPED_TRACE(s.name);
        const std::vector<uint8_t> wav = s.audio.EncodeWav();
        const std::vector<int16_t> samples = s.audio.Quantized();
        // The header is 12 bytes of RIFF, 24 of format chunk and 8 of data chunk head, so 1000
        // samples make 2044 bytes. Stopping here on a mismatch keeps the offsets below inside the
        // buffer.
        ASSERT_EQ(wav.size(), 44 + samples.size() * 2);
        EXPECT_EQ(Tag(wav, 0), "RIFF");
        // The RIFF size leaves out its own tag and size field, 8 bytes together.
        EXPECT_EQ(U32(wav, 4), wav.size() - 8);
        EXPECT_EQ(Tag(wav, 8), "WAVE");
        EXPECT_EQ(Tag(wav, 12), "fmt ");
        EXPECT_EQ(U32(wav, 16), 16u);
        EXPECT_EQ(U16(wav, 20), 1u);  // PCM
        EXPECT_EQ(U16(wav, 22), 1u);  // mono
        EXPECT_EQ(U32(wav, 24), 44100u);
        // Bytes per second: one channel of two bytes per sample.
        EXPECT_EQ(U32(wav, 28), 44100u * 2);
        EXPECT_EQ(U16(wav, 32), 2u);
        EXPECT_EQ(U16(wav, 34), 16u);
        EXPECT_EQ(Tag(wav, 36), "data");
        EXPECT_EQ(U32(wav, 40), samples.size() * 2);
        // Compares raw memory, which matches the file's low-byte-first order on a little-endian
        // host.
        EXPECT_EQ(std::memcmp(wav.data() + 44, samples.data(), samples.size() * 2), 0);
    }
}

// The game reads its clips with libsndfile: every file opens as 16-bit mono 44.1 kHz with exactly the
// generated samples.
TEST_F(SoundLevelsTest, LibsndfileReadsEveryClipBack) {
    for (const SoundAsset& s : sounds_) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> wav = s.audio.EncodeWav();
        struct Memory {
            std::vector<uint8_t>* bytes;
            sf_count_t at;
        } memory{&wav, 0};
        // libsndfile takes plain C function pointers, so the lambdas capture nothing and reach the
        // buffer and read position through the user pointer. Both wav and memory must outlive the
        // open file.
        SF_VIRTUAL_IO io{};
        io.get_filelen = [](void* user) {
            return static_cast<sf_count_t>(static_cast<Memory*>(user)->bytes->size());
        };
        io.seek = [](sf_count_t offset, int whence, void* user) {
            Memory* m = static_cast<Memory*>(user);
            m->at = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? m->at + offset
                                         : static_cast<sf_count_t>(m->bytes->size()) + offset;
            return m->at;
        };
        io.read = [](void* out, sf_count_t count, void* user) {
            Memory* m = static_cast<Memory*>(user);
            // Cuts a read at the end of the buffer: at 2040 of 2044 bytes, a request for 100 gives
            // 4. The outer max turns a position beyond the end into an empty read instead of a
            // negative size.
            const sf_count_t n =
                std::max<sf_count_t>(0, std::min(count, static_cast<sf_count_t>(m->bytes->size()) - m->at));
            std::memcpy(out, m->bytes->data() + m->at, static_cast<size_t>(n));
            m->at += n;
            return n;
        };
        io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
        io.tell = [](void* user) { return static_cast<Memory*>(user)->at; };
        SF_INFO info{};
        SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        const std::vector<int16_t> expected = s.audio.Quantized();
        // Must stop the test on a mismatch, because the read below writes info.frames samples into
        // a buffer sized from expected.
        ASSERT_EQ(info.frames, static_cast<sf_count_t>(expected.size()));
        std::vector<int16_t> read(expected.size());
        EXPECT_EQ(sf_readf_short(file, read.data(), info.frames), info.frames);
        EXPECT_EQ(read, expected);
        sf_close(file);
    }
}

// The Ogg Vorbis files decode (with the game's decoder) to exactly the clip's length, which keeps
// loops seamless, and to its level; the same clip gives the same bytes.
TEST_F(SoundLevelsTest, OggVorbisFilesDecodeToTheClipsLengthAndShape) {
    for (const SoundAsset& s : sounds_) {
        SCOPED_TRACE(s.name);
        const std::vector<uint8_t> ogg = s.audio.EncodeOggVorbis(0.3f);
        ASSERT_GT(ogg.size(), 0u);
        EXPECT_EQ(Tag(ogg, 0), "OggS");
        // Encodes a second time to show that nothing in the stream varies between calls.
        EXPECT_EQ(ogg, s.audio.EncodeOggVorbis(0.3f));
        int channels = 0, rate = 0;
        short* decoded = nullptr;
        const int frames =
            stb_vorbis_decode_memory(ogg.data(), static_cast<int>(ogg.size()), &channels, &rate, &decoded);
        ASSERT_GT(frames, 0);
        const std::vector<int16_t> samples(decoded, decoded + frames);
        // The decoder allocates its output with malloc, so it is copied into a vector first and
        // then released with free.
        std::free(decoded);
        EXPECT_EQ(channels, 1);
        EXPECT_EQ(rate, 44100);
        const std::vector<int16_t> expected = s.audio.Quantized();
        // The loop below indexes both arrays by the length of expected, so unequal lengths must
        // end the test here.
        ASSERT_EQ(samples.size(), expected.size());
        // A perceptual codec keeps a noise's spectrum, not its waveform: the level is what the
        // mixer's settings were made for, and it stays within a decibel.
        double source = 0.0, coded = 0.0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            source += static_cast<double>(expected[i]) * expected[i];
            coded += static_cast<double>(samples[i]) * samples[i];
        }
        // The ratio is of summed squares, hence 10 and not 20 before the logarithm; one decibel
        // either way allows a ratio from about 0.79 to 1.26.
        EXPECT_NEAR(10.0 * std::log10(coded / source), 0.0, 1.0);
    }
}

}  // namespace
}  // namespace lather::contentgen
