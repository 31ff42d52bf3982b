#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The game-wide sound player: three channels (effects, music, a separate effects channel), the mixer
// they are routed through, and the named clips every other component plays by name. The first one
// lives as long as the game runs; copies in later scenes remove themselves.
class SoundManager : public engine::Component {
public:
    static inline engine::Ref<SoundManager> instance;

    engine::Ref<engine::AudioSource> efxSource;
    engine::Ref<engine::AudioSource> BackgroundmusicSource;
    engine::Ref<engine::AudioSource> SeparateSource;
    engine::AudioMixerPtr audioMixer;

    engine::AudioClipPtr LiquidPour;
    engine::AudioClipPtr CapClose;
    engine::AudioClipPtr CapOpen;
    engine::AudioClipPtr SeedMoldGoBackWoosh;
    engine::AudioClipPtr Peeling;
    engine::AudioClipPtr InsufficientCash;
    engine::AudioClipPtr confetti;
    engine::AudioClipPtr CloseButton;
    engine::AudioClipPtr PlayButton;
    engine::AudioClipPtr itemfound;
    engine::AudioClipPtr SelectionSound;
    engine::AudioClipPtr UnlockSound;
    engine::AudioClipPtr CoinSound;

    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;

    void Awake() override;

    void PlaySingle(const engine::AudioClipPtr& clip);
    void PlayMulti(const engine::AudioClipPtr& clip);
    void PlaySingleAtEnd(const engine::AudioClipPtr& clip);
    void PlaySingleAtEndAndStop(const engine::AudioClipPtr& clip);
    void PlayMusicInDrag(const engine::AudioClipPtr& clip);
    void StopPlaySingle();
    void PlaySingleForSec(const engine::AudioClipPtr& clip, float t);
    void RandomizeSfx(const std::vector<engine::AudioClipPtr>& clips);
    void PlayMusicInLoop(bool Loop);
    void StopPlayingMusicWithVolume();
    void StopEfxWithVolume();
    void PlayEfxWithVolume();
    void PlaySeparate(const engine::AudioClipPtr& clip, bool loopable);
    void StopPlaySeparate();
    void StopPlayingSeparateWithVolume();
    void StartPlayingSeparateWithVolume();
    void PlayBackgroundMusic();
    void StopBackgroundMusic();
    void ChangeBackgroundMusic(const engine::AudioClipPtr& clip);
    void PlayIndependentSound(const engine::AudioClipPtr& clip);
    void PlayIndependentSoundRandomPitch(const engine::AudioClipPtr& clip, float minPitch, float maxPitch);

    // The named clip ("CoinSound", "PlayButton", ...), for bindings set in content; null if unknown.
    engine::AudioClipPtr ClipNamed(const std::string& name) const;
    // Binding forms: the clip by its field name.
    void PlaySingleNamed(std::string clipName) { PlaySingle(ClipNamed(clipName)); }
    void PlaySeparateNamed(std::string clipName) { PlaySeparate(ClipNamed(clipName), false); }

    static void Describe(engine::TypeInfo<SoundManager>& type);

private:
    // The channel, or null with an error naming it when the scene left it unset.
    engine::AudioSource* Channel(const engine::Ref<engine::AudioSource>& source, const char* field) const;
    engine::Routine StopEffectsAfter(float seconds);
    engine::Routine DestroyAfter(engine::Ref<engine::GameObject> player, float seconds);
    void PlayThrowAway(const engine::AudioClipPtr& clip, bool randomPitch, float minPitch, float maxPitch);
};

}  // namespace lather
