#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {

// How one sounding voice is heard right now.
struct VoiceSettings {
    bool loop = false;
    float gain = 1;   // the source's volume times its mixer groups' gains
    float pitch = 1;  // playback speed: 2 plays an octave higher in half the time

    bool operator==(const VoiceSettings&) const = default;
};

// Where sounding voices go: a sound device, or a device-less render for measuring levels. The audio
// system keeps track of what plays and for how long; a backend only makes it heard.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Starts `clip` from its beginning; returns the voice's id, or -1 when no voice could be made.
    virtual int StartVoice(const AudioClipPtr& clip, const VoiceSettings& settings) = 0;
    virtual void UpdateVoice(int voice, const VoiceSettings& settings) = 0;
    // Silences the voice and frees it; its id is not used again.
    virtual void StopVoice(int voice) = 0;
    // After every voice of the frame was started, updated or stopped.
    virtual void EndFrame() {}
};

}  // namespace engine
