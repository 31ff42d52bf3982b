#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Voices on OpenAL Soft: a sound device, or a loopback device that renders on request (for
// measuring what would be heard, with no sound hardware).
class OpenALBackend : public AudioBackend {
public:
    // The named device (empty: the default); null with `error` set when it cannot be opened.
    static std::unique_ptr<OpenALBackend> OpenDevice(const std::string& deviceName, std::string& error);
    // A device-less stereo float render at `frequency` samples a second.
    static std::unique_ptr<OpenALBackend> OpenLoopback(int frequency, std::string& error);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* Name() const override { return name_.c_str(); }
    int StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) override;
    void UpdateVoice(int voice, const VoiceSettings& settings) override;
    void StopVoice(int voice) override;
    void EndFrame() override;

    // Loopback only: renders the next `frames` stereo frames (left, right interleaved) into `out`.
    bool Render(float* out, int frames);

private:
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint id = 0;
    };

    OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback, std::string name);
    void MakeCurrent() const;
    ALuint BufferFor(const AudioClipPtr& clip);
    ALuint TakeSource();
    void Apply(ALuint source, const VoiceSettings& settings) const;

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    std::string name_;
    std::vector<ALuint> freeSources_;
    std::map<int, ALuint> voices_;
    int nextVoice_ = 0;
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
