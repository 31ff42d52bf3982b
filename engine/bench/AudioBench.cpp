#include <benchmark/benchmark.h>

#include "audio/OpenALBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

AudioClipPtr LongClip() {
    return AudioClip::Create("long", std::vector<std::int16_t>(44100 * 10, 1000), 1, 44100);
}

// A frame with `range(0)` looping sources through a mixer group, silent output: the audio system's
// own bookkeeping.
void BM_FrameWithPlayingSourcesSilent(benchmark::State& state) {
    testkit::Harness h;
    AudioMixerDescription layout;
    layout.groups = {{"Sound", "", 0, "Sound"}};
    AudioMixerPtr mixer = AudioMixer::Create(layout).mixer;
    AudioClipPtr clip = LongClip();
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->outputAudioMixerGroup = mixer->FindGroup("Sound");
        s->Play();
    }
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWithPlayingSourcesSilent)->Arg(16)->Arg(128);

// The same through OpenAL Soft (loopback: the calls to the library, not the mixing itself).
void BM_FrameWithPlayingSourcesOpenAL(benchmark::State& state) {
    testkit::Harness h;
    std::string error;
    auto backend = OpenALBackend::OpenLoopback(44100, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    AudioSystem::Get().SetBackend(std::move(backend));
    AudioClipPtr clip = LongClip();
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
    }
    h.Step(2);
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_FrameWithPlayingSourcesOpenAL)->Arg(16)->Arg(128);

// Restarting one effect every frame, the way a knife plays its cutting sound on every cut.
void BM_RestartEveryFrameOpenAL(benchmark::State& state) {
    testkit::Harness h;
    std::string error;
    auto backend = OpenALBackend::OpenLoopback(44100, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    AudioSystem::Get().SetBackend(std::move(backend));
    auto* s = CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = LongClip();
    for (auto _ : state) {
        s->Play();
        h.Step();
    }
}
BENCHMARK(BM_RestartEveryFrameOpenAL);

}  // namespace
