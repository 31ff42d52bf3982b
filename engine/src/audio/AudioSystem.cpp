/*
 * Matches playing AudioSources with voices on a sound backend. Track adds a source to voices_;
 * each frame Advance moves the sources' clocks in the Input phase, and Output at the end of the
 * frame starts, updates or stops backend voices to fit. Without a backend the same bookkeeping
 * runs silently.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "audio/OpenALBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Created on first use and owned by the current runtime, so each runtime has its own. The raw
// pointer is taken before the move empties the unique_ptr.
AudioSystem& AudioSystem::Get() {
    Runtime& runtime = Runtime::Current();
    AudioSystem* system = runtime.GetSystem<AudioSystem>();
    if (!system) {
        auto owned = std::make_unique<AudioSystem>();
        system = owned.get();
        runtime.AddSystem(std::move(owned));
    }
    return *system;
}

void AudioSystem::OnFrame(FramePhase phase, float /*deltaTime*/) {
    // Sound runs in real time: a paused game (time scale 0) does not hold a clip's end back.
    if (phase == FramePhase::Input) Advance(Runtime::Current().clock().unscaledDeltaTime);
    // After the frame's destroys, so sources gone this frame fall silent this frame.
    if (phase == FramePhase::EndOfFrame) Output();
}

bool AudioSystem::OpenDefaultDevice() {
    return OpenDevice({});
}

bool AudioSystem::OpenDevice(const std::string& deviceName) {
    std::string error;
    std::unique_ptr<AudioBackend> device = OpenALBackend::OpenDevice(deviceName, error);
    if (!device) {
        // A machine without sound is no fault of the game's: said once, at info.
        if (!warnedNoDevice_) Log::Info("No sound device ({}): the game plays silently", error);
        warnedNoDevice_ = true;
        SetBackend(nullptr);
        return false;
    }
    Log::Info("Sound output: {}", device->Name());
    SetBackend(std::move(device));
    return true;
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (Voice& v : voices_) {
        // Voice ids belong to the old backend, so they must be stopped before it is replaced.
        StopVoice(v);
        v.started = false;  // sounding ones start again on the new output
    }
    backend_ = std::move(backend);
}

std::size_t AudioSystem::PlayingCount() const {
    std::size_t n = 0;
    for (const Voice& v : voices_) {
        if (const AudioSource* s = v.source.Get(); s && s->isPlaying()) ++n;
    }
    return n;
}

void AudioSystem::Track(AudioSource& source) {
    for (const Voice& v : voices_) {
        // One voice per source: a repeated Play is noticed in Output through the play count, not
        // by a second entry.
        if (v.source.Get() == &source) return;
    }
    Voice voice;
    voice.source = &source;
    voices_.push_back(std::move(voice));
}

void AudioSystem::Advance(double seconds) {
    for (Voice& v : voices_) {
        if (AudioSource* s = v.source.Get()) s->AdvanceClock(seconds);
    }
}

void AudioSystem::StopVoice(Voice& voice) {
    if (backend_ && voice.id >= 0) backend_->StopVoice(voice.id);
    // An id of -1 means no backend voice, which makes a second stop do nothing.
    voice.id = -1;
}

void AudioSystem::Output() {
    for (Voice& v : voices_) {
        AudioSource* s = v.source.Get();
        if (!s || s->isDestroyed() || !s->isPlaying()) {
            StopVoice(v);
            v.source = nullptr;
            continue;
        }
        const VoiceSettings settings{s->loop, s->EffectiveGain(), s->pitch};
        // The same play is still going on, so only changed settings are sent. If Play ran again,
        // the count differs, say 4 against 3, and the voice restarts below.
        if (v.started && v.playCount == s->playCount_ && v.clip == s->playingClip_) {
            if (backend_ && v.id >= 0 && !(settings == v.applied)) backend_->UpdateVoice(v.id, settings);
            v.applied = settings;
            continue;
        }
        StopVoice(v);
        v.clip = s->playingClip_;
        v.playCount = s->playCount_;
        // Set even when the backend gives no voice: that play then stays silent and is not retried
        // every frame.
        v.started = true;
        v.applied = settings;
        if (backend_) v.id = backend_->StartVoice(v.clip, settings);
    }
    // Entries whose source was cleared above go only now, as erasing inside the loop would
    // invalidate its iterators.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.source; }),
                  voices_.end());
    // Comes after the erase, which releases the voices' hold on their clips, so the backend can
    // free buffers of unused clips in this same frame.
    if (backend_) backend_->EndFrame();
}

}  // namespace engine
