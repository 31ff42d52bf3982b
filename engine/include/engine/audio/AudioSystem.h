#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;

// Runs the audio sources of one runtime: moves their play positions on with the clock at the start
// of every frame, and at its end hands what sounds to the output. The output starts silent (tests and
// headless runs); the desktop opens the default sound device.
class AudioSystem : public System {
public:
    // The audio system of the current runtime, made (silent) on first use.
    static AudioSystem& Get();

    const char* Name() const override { return "audio"; }
    void OnFrame(FramePhase phase, float deltaTime) override;

    // Opens the system's default sound device; when there is none, stays silent and says so with one
    // warning (only the first time) and returns false.
    bool OpenDefaultDevice();
    // The same with a device named by the sound library (empty: the default one).
    bool OpenDevice(const std::string& deviceName);
    // Any output: a sound device, or a render for tests.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    void UseSilentOutput() { SetBackend(nullptr); }
    bool IsSilent() const { return backend_ == nullptr; }
    AudioBackend* backend() const { return backend_.get(); }
    // Sources that play right now.
    std::size_t PlayingCount() const;

    // AudioSource::Play calls it.
    void Track(AudioSource& source);

private:
    struct Voice {
        Ref<AudioSource> source;
        int id = -1;  // the backend's voice; -1 when silent
        AudioClipPtr clip;
        std::uint64_t playCount = 0;
        bool started = false;   // handed to the backend
        VoiceSettings applied;  // what the backend was last told
    };
    void Advance(double seconds);
    void Output();
    void StopVoice(Voice& voice);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    bool warnedNoDevice_ = false;
};

}  // namespace engine
