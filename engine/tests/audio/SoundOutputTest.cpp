// What reaches the sound library: rendered through an OpenAL Soft loopback device (no hardware),
// and the fall-back to silence when no device opens.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "MixerLayout.h"
#include "audio/OpenALBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

using namespace engine;
using mixertest::Layout;

namespace {

constexpr int kRate = 48000;

// A test machine has no sound card: the "null" driver stands in for the default device, and keeps
// the sound library from probing hardware. Set before the library first starts.
const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

// A constant tone at 0.5 of full scale, mono.
AudioClipPtr Tone(float seconds) {
    std::vector<std::int16_t> samples;
    const int frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<std::int16_t>(16384 * std::sin(2 * 3.14159265 * 441.0 * i / kRate)));
    }
    return AudioClip::Create("tone", std::move(samples), 1, kRate);
}

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto loopback = OpenALBackend::OpenLoopback(kRate, error);
        ASSERT_TRUE(loopback) << error;
        output = loopback.get();
        AudioSystem::Get().SetBackend(std::move(loopback));
        AudioMixerBuild built =
            AudioMixer::Create(Layout("Game", {{"Sound", "", 0, "Sound"}, {"Music", "", 0, "Music"}}));
        ASSERT_TRUE(built) << built.error;
        mixer = built.mixer;
        source = CreateObject("Speaker")->AddComponent<AudioSource>();
        source->clip = Tone(1.0f);
        source->outputAudioMixerGroup = mixer->FindGroup("Sound");
    }

    // The root mean square of the next `seconds` of the mix (both channels).
    float RenderLevel(float seconds) {
        std::vector<float> mix(static_cast<std::size_t>(seconds * kRate) * 2);
        EXPECT_TRUE(output->Render(mix.data(), static_cast<int>(mix.size() / 2)));
        double sum = 0;
        for (float v : mix) sum += static_cast<double>(v) * v;
        return static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
    }

    testkit::Harness h{0.01f};
    OpenALBackend* output = nullptr;
    AudioMixerPtr mixer;
    AudioSource* source = nullptr;
};

TEST_F(SoundOutputTest, GroupDecibelsScaleWhatIsHeard) {
    source->loop = true;
    source->Play();
    h.Step(1);
    RenderLevel(0.05f);  // past the start-up ramp
    const float full = RenderLevel(0.1f);
    ASSERT_GT(full, 0.1f) << "a half-scale tone is clearly heard at 0 dB";

    struct Case {
        float decibels;
        float ratio;
    } cases[] = {{-6.0206f, 0.5f}, {-20, 0.1f}, {-80, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.decibels << " dB");
        mixer->SetFloat("Sound", c.decibels);
        h.Step(1);
        RenderLevel(0.05f);  // the library glides to a new gain
        EXPECT_NEAR(RenderLevel(0.1f) / full, c.ratio, 0.02f);
    }
    // Another group's parameter leaves this source alone.
    mixer->SetFloat("Music", -80);
    h.Step(1);
    RenderLevel(0.05f);
    EXPECT_NEAR(RenderLevel(0.1f) / full, 1.0f, 0.02f);
}

TEST_F(SoundOutputTest, StopAndTheClipsEndSilenceTheOutput) {
    source->Play();
    h.Step(1);
    EXPECT_GT(RenderLevel(0.1f), 0.1f);
    source->Stop();
    h.Step(1);
    RenderLevel(0.02f);
    EXPECT_LT(RenderLevel(0.1f), 1e-4f);

    source->clip = Tone(0.2f);
    source->Play();
    h.Step(1);
    EXPECT_GT(RenderLevel(0.1f), 0.1f);
    RenderLevel(0.15f);  // the rest of the clip and a little more
    EXPECT_LT(RenderLevel(0.1f), 1e-4f) << "a clip that is not looped is heard once";
}

TEST_F(SoundOutputTest, LoopingClipKeepsSoundingAndVolumeReachesTheDevice) {
    source->clip = Tone(0.1f);
    source->loop = true;
    source->Play();
    h.Step(1);
    RenderLevel(0.3f);
    const float full = RenderLevel(0.2f);
    EXPECT_GT(full, 0.1f);
    source->volume = 0.5f;
    h.Step(1);
    RenderLevel(0.05f);
    EXPECT_NEAR(RenderLevel(0.2f) / full, 0.5f, 0.02f);
}

TEST_F(SoundOutputTest, DestroyedSourceFallsSilent) {
    source->loop = true;
    source->Play();
    h.Step(1);
    EXPECT_GT(RenderLevel(0.05f), 0.1f);
    Destroy(&source->gameObject());
    h.Step(1);
    RenderLevel(0.02f);
    EXPECT_LT(RenderLevel(0.1f), 1e-4f);
}

TEST(SoundDevice, LoopStartedBeforeTheOutputOpensIsHeardOnceItDoes) {
    // A music source that starts with its scene, before the sound device is up.
    testkit::Harness h(0.01f);
    auto* music = CreateObject("Music")->AddComponent<AudioSource>();
    music->clip = Tone(0.5f);
    music->loop = true;
    music->Play();
    h.Step(10);

    std::string error;
    auto loopback = OpenALBackend::OpenLoopback(kRate, error);
    ASSERT_TRUE(loopback) << error;
    OpenALBackend* output = loopback.get();
    AudioSystem::Get().SetBackend(std::move(loopback));
    h.Step(1);
    std::vector<float> mix(4800 * 2);
    ASSERT_TRUE(output->Render(mix.data(), 4800));
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.2f);
    EXPECT_TRUE(music->isPlaying());
}

// No sound card is the machine's state, not the game's fault: one info line, nothing at warning.
TEST(SoundDevice, MissingDeviceFallsBackToSilenceWithOneInfoLine) {
    testkit::Harness h(0.01f);
    AudioSystem& audio = AudioSystem::Get();
    EXPECT_FALSE(audio.OpenDevice("No Such Sound Card"));
    EXPECT_FALSE(audio.OpenDevice("No Such Sound Card"));
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "No sound device"), 1);

    // Silent, the game goes on as before.
    auto* source = CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(0.2f);
    source->Play();
    h.Step(19);
    EXPECT_TRUE(source->isPlaying());
    h.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST(SoundDevice, DefaultDevicePlaysOnTheSameClock) {
    testkit::Harness h(0.01f);
    AudioSystem& audio = AudioSystem::Get();
    ASSERT_TRUE(audio.OpenDefaultDevice()) << "the null driver stands in for a sound card";
    EXPECT_FALSE(audio.IsSilent());
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);

    auto* source = CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(0.2f);
    source->Play();
    h.Step(19);
    EXPECT_TRUE(source->isPlaying());
    h.Step(1);
    EXPECT_FALSE(source->isPlaying());
    audio.UseSilentOutput();
}

}  // namespace
