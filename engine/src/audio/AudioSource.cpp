/*
 * Plays a clip by keeping its own clock rather than asking the sound device. Play resets that
 * clock and registers the source with AudioSystem, which then calls AdvanceClock and reads the
 * playing state, gain and play count to drive the real voice. A clip therefore ends on time even
 * when nothing can be heard.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// Float sums of frame steps land a hair short of the clip's length.
constexpr double kEndTolerance = 1e-6;
}  // namespace

// Settings are copied, but playback state is not: the copy does not take over the original's
// position or its playing clip.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      pitch(other.pitch),
      mute(other.mute),
      playOnAwake(other.playOnAwake),
      outputAudioMixerGroup(other.outputAudioMixerGroup) {}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::OnDestroy() {
    playing_ = false;
    position_ = 0;
}

void AudioSource::Play() {
    if (!enabled() || !gameObject().activeInHierarchy()) {
        Log::Warning("Cannot play the audio source on '{}': it is disabled", name());
        return;
    }
    position_ = 0;
    playingClip_ = clip;
    playing_ = clip && clip->length() > 0;
    if (!playing_) return;
    // AudioSystem compares this count to notice a second Play of the same clip and start its voice
    // over.
    ++playCount_;
    AudioSystem::Get().Track(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    position_ = 0;
}

bool AudioSource::isPlaying() const {
    // Assigning another clip during playback counts as stopping.
    return playing_ && playingClip_ && clip == playingClip_;
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(position_) : 0.0f;
}

float AudioSource::EffectiveGain() const {
    if (mute) return 0.0f;
    // NaN is caught first because std::clamp would let it through. A volume of 2.5 counts as 1.
    float gain = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (outputAudioMixerGroup) gain *= outputAudioMixerGroup->Gain();
    return gain;
}

void AudioSource::AdvanceClock(double seconds) {
    if (!isPlaying()) {
        // Stores the stop, so that putting the old clip back later does not resume it.
        playing_ = false;
        position_ = 0;
        return;
    }
    const double length = playingClip_->length();
    // A negative or NaN pitch holds the clock still.
    const double speed = std::isnan(pitch) ? 0.0 : std::max(0.0, static_cast<double>(pitch));
    position_ += seconds * speed;
    if (position_ < length - kEndTolerance) return;
    if (loop) {
        // Keeps the overshoot: in a 2 second clip, 1.9 plus a step of 0.3 gives 2.2 and wraps to
        // 0.2. A position a hair under the length survives fmod, so the next line sends it to 0.
        position_ = std::fmod(position_, length);
        if (position_ > length - kEndTolerance) position_ = 0;
    } else {
        playing_ = false;
        position_ = 0;
    }
}

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume, NotNegativeNumber())
        // The sound library refuses a pitch of 0 or less.
        .field("pitch", &AudioSource::pitch, Positive())
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

}  // namespace engine
