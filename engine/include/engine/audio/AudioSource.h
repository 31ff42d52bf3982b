#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace engine {

// Plays one clip at a time. Its settings are plain fields that stay as they are until something
// sets them: Play and Stop change nothing but whether it plays.
//
// Whether it plays follows the engine's unscaled clock (at its pitch), with or without a sound
// device, so a non-looping clip stops by itself once its length has passed, the same way in tests
// as on the desktop.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    // 0 to 1.
    float volume = 1;
    // Playback speed; at 2 the clip sounds an octave higher and is over in half its length.
    float pitch = 1;
    bool mute = false;
    // Starts playing when enabled (a music source that plays as its scene loads).
    bool playOnAwake = false;
    // The mixer group it is heard through; none: straight to the output at its own volume.
    AudioMixerGroupPtr outputAudioMixerGroup;

    AudioSource() = default;
    // A copy has the settings but does not play until told to.
    AudioSource(const AudioSource& other);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Plays `clip` from its beginning, cutting off whatever this source was playing. With no clip
    // it plays nothing.
    void Play();
    // Stops at once; the next Play starts from the beginning again.
    void Stop();
    // Playing, and its clip is still the one it started with (giving it another clip stops it).
    bool isPlaying() const;
    // Seconds into the clip (0 when stopped).
    float time() const;
    // What it is heard at: volume, mute and the gains of its mixer groups.
    float EffectiveGain() const;

    static void Describe(TypeInfo<AudioSource>& t);

private:
    friend class AudioSystem;
    // Moves the play position on by `seconds` of engine time.
    void AdvanceClock(double seconds);

    bool playing_ = false;
    double position_ = 0;
    AudioClipPtr playingClip_;
    std::uint64_t playCount_ = 0;  // tells the audio system a Play restarted the clip
};

}  // namespace engine
