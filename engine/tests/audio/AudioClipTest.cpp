/*
 * Writes small sound files, loads them back as 16-bit clips and checks their layout, length and
 * samples. Good files come first, in several formats, then exact and clipped values, unusable
 * files, data cut short and clips made from memory. Two ways of loading are compared: LoadFile
 * hands its error or cut-short text back in the result, while Load returns just the clip, or null,
 * and reports to the log. The tests that patch or cut WAV bytes rely on the plain 44-byte header
 * that libsndfile writes for PCM.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ClipFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace cliptest;

namespace {

// One file to write and read back. A frame is one value for each channel, so 12000 stereo frames
// at 48000 Hz are 24000 stored values but only 0.25 s of sound.
struct FileCase {
    const char* fileName;
    int format;
    int channels;
    int rate;
    int frames;
};

// Test names show the case, not its bytes.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.fileName;
}

class ClipFormats : public ::testing::TestWithParam<FileCase> {};

TEST_P(ClipFormats, ReadsLengthLayoutAndSamples) {
    const FileCase c = GetParam();
    const std::string path =
        WriteClip(c.fileName, c.format, c.channels, c.rate, Sine(c.frames, c.channels, c.rate));
    ASSERT_FALSE(path.empty());

    AudioClipLoad load = AudioClip::LoadFile(path);
    ASSERT_TRUE(load) << load.error;
    const AudioClip& clip = *load.clip;
    EXPECT_EQ(clip.channels(), c.channels);
    EXPECT_EQ(clip.frequency(), c.rate);
    EXPECT_EQ(clip.samples(), c.frames);
    EXPECT_NEAR(clip.length(), static_cast<float>(c.frames) / static_cast<float>(c.rate), 1e-6f);
    EXPECT_EQ(clip.data().size(), static_cast<std::size_t>(c.frames * c.channels));
    EXPECT_EQ(clip.name(), std::filesystem::path(c.fileName).stem().string());

    // The sine's peak is half of full scale; lossy coding moves it a little.
    const auto [lo, hi] = std::minmax_element(clip.data().begin(), clip.data().end());
    EXPECT_NEAR(*hi / 32767.0f, 0.5f, 0.03f);
    EXPECT_NEAR(*lo / 32767.0f, -0.5f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    AudioClip, ClipFormats,
    ::testing::Values(FileCase{"mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 22050},
                      // float samples and an odd rate
                      FileCase{"stereoFloat.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 12000},
                      FileCase{"low.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, 4000},
                      FileCase{"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 44100}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them
        // unique, so two cases must not share a file stem.
        std::string n = std::filesystem::path(info.param.fileName).stem().string();
        n.erase(std::remove_if(n.begin(), n.end(),
                               [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }),
                n.end());
        return n;
    });

TEST(AudioClipFile, SixteenBitSamplesComeBackExactly) {
    // The extremes and the values next to zero are where a wrong scale shows.
    const std::vector<std::int16_t> written = {0, 1, -1, 16384, -16384, 32767, -32768, 12345, -54};
    const std::string path = TempPath("exact.wav");
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 22050;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // Written as shorts straight through libsndfile, so no float conversion on the writing side
    // can alter a value.
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_short(f, written.data(), static_cast<sf_count_t>(written.size()));
    sf_close(f);

    AudioClipLoad load = AudioClip::LoadFile(path);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.clip->data(), written);
}

TEST(AudioClipFile, FloatSamplesBeyondFullScaleAreClipped) {
    const std::string path =
        WriteClip("hot.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 22050, {0.0f, 1.5f, -2.0f, 0.25f});
    AudioClipLoad load = AudioClip::LoadFile(path);
    ASSERT_TRUE(load) << load.error;
    // Full scale is 32768: 0.25 becomes 8192, while 1.5 and -2 are held at the two ends of the
    // 16-bit range instead of wrapping round.
    EXPECT_EQ(load.clip->data(), (std::vector<std::int16_t>{0, 32767, -32768, 8192}));
}

// Files that are no sound: each must give one error that names the file, and no clip.
struct BadFile {
    // An unusable file: make() puts it in place and returns the path to load.
    const char* what;
    std::string (*make)();
    const char* reason;  // a word the message gives
};

std::string MissingFile() {
    return TempPath("does_not_exist.wav");
}
// The folder's name ends in .wav, so the extension cannot be what gives it away. Making it again
// when it already exists does no harm.
std::string Folder() {
    const std::string p = TempPath("a_folder.wav");
    std::filesystem::create_directories(p);
    return p;
}
std::string EmptyFile() {
    return WriteBytes("empty.wav", "");
}
std::string TextFile() {
    return WriteBytes("notes.wav", "this is not a sound, just a text someone renamed\n");
}
// Twenty bytes are the 12-byte RIFF header and the 8-byte head of the format chunk: the chunk is
// announced, but its contents are gone.
std::string HeaderOnly() {
    const std::string good =
        WriteClip("whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, Sine(2205, 1, 22050));
    return WriteBytes("cut_in_header.wav", ReadBytes(good).substr(0, 20));
}
std::string FourChannels() {
    return WriteClip("quad.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4, 22050, Sine(2205, 4, 22050));
}
// A PCM header that claims 7 bits a sample: no sound can be read from it as it says.
std::string SevenBits() {
    std::string bytes =
        ReadBytes(WriteClip("eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, Sine(800, 1, 8000)));
    // The low byte of the bits-per-sample field: 12 bytes of RIFF header, 8 of chunk head, then 14
    // into the format chunk.
    bytes[34] = 7;
    return WriteBytes("seven_bits.wav", bytes);
}
std::string NoSamples() {
    return WriteClip("silent_nothing.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, {});
}

TEST(AudioClipErrors, UnusableFilesGiveOneErrorNamingTheFile) {
    const BadFile cases[] = {
        {"missing", MissingFile, "no such file"},
        {"folder", Folder, "folder"},
        {"empty", EmptyFile, ""},
        {"text", TextFile, ""},
        {"text named as Ogg Vorbis", [] { return WriteBytes("noise.ogg", "not a sound, only text"); },
         "not an Ogg Vorbis stream"},
        {"header cut short", HeaderOnly, ""},
        {"four channels", FourChannels, "channels"},
        {"no samples", NoSamples, "no sound"},
        {"seven bits a sample", SevenBits, "7 bits a sample"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is made before the log capture starts, so only loading can add records.
        const std::string path = c.make();
        LogCapture log;
        AudioClipLoad quiet = AudioClip::LoadFile(path);
        EXPECT_FALSE(quiet);
        EXPECT_NE(quiet.error.find(path), std::string::npos) << quiet.error;
        EXPECT_NE(quiet.error.find(c.reason), std::string::npos) << quiet.error;
        EXPECT_TRUE(log.Records().empty()) << "LoadFile leaves the reporting to its caller";

        EXPECT_EQ(AudioClip::Load(path), nullptr);
        // The capture also covers the LoadFile call above, so this one record comes from Load
        // alone.
        ASSERT_EQ(log.Records().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
    }
}

TEST(AudioClipErrors, DataCutShortGivesTheFramesThatAreThere) {
    // A header that promises a second of sound over a file that holds about a quarter of it.
    const std::string good =
        WriteClip("long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, Sine(8000, 1, 8000));
    const std::string bytes = ReadBytes(good);
    // Keeps the 44-byte header and 2000 mono samples of two bytes: 4000 of the 16000 bytes
    // claimed, or 2000 / 8000 = 0.25 s.
    const std::string path = WriteBytes("cut_in_data.wav", bytes.substr(0, 44 + 2 * 2000));
    AudioClipLoad load = AudioClip::LoadFile(path);
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.clip->samples(), 2000);
    EXPECT_NEAR(load.clip->length(), 0.25f, 1e-6f);
    EXPECT_EQ(load.clip->data().size(), 2000u);
    EXPECT_EQ(load.cutShort,
              "its sound data is cut short: the header claims 16000 bytes, the file holds 4000");
    LogCapture log;
    EXPECT_TRUE(AudioClip::Load(path));
    EXPECT_EQ(log.Count(LogLevel::Warning, "plays short"), 1) << "said, not silent";
}

TEST(AudioClipCreate, LengthFollowsFramesAndRateAndDropsAPartialFrame) {
    // Five values in stereo are two whole frames; the odd one out is no sound.
    AudioClipPtr clip = AudioClip::Create("beep", {1, 2, 3, 4, 5}, 2, 4);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->data().size(), 4u);
    // Frames are counted by dividing by the channels and length by dividing by the rate, so a zero
    // in either yields no clip.
    EXPECT_EQ(AudioClip::Create("bad", {1, 2}, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", {1, 2}, 1, 0), nullptr);
}

}  // namespace
