/*
 * Plays sounds over three sources: the one-shot, looping and random-pitch effects share efxSource,
 * while music and the separate channel have their own. A method that uses a channel resolves it
 * through Channel, which logs an unset one, and then does nothing. Loop, volume and pitch stay on
 * a source between calls, so a method that does not set one of them inherits it from whoever used
 * the source last. Independent sounds get a temporary object instead, which a coroutine destroys
 * after the clip's length. Awake claims the shared instance and silences the channels saved as
 * off.
 */
#include "game/audio/SoundManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/SettingController.h"

namespace lather {

namespace {
// How the manager quiets or readies a channel: `volumeOf` gets `volume`, then `stopped` stops
// (the same channel, or the separate one after the effects' volume).
void SetVolumeAndStop(engine::AudioSource* volumeOf, float volume, engine::AudioSource* stopped) {
    // Both sources are needed: if either is null, neither the volume nor the playback is touched.
    if (!volumeOf || !stopped) return;
    volumeOf->volume = volume;
    stopped->Stop();
}

// Stopped, and no longer looping when played again.
void StopLooping(engine::AudioSource* channel) {
    // Null is accepted so that callers can pass the result of Channel straight in; the error has
    // been logged there.
    if (!channel) return;
    channel->Stop();
    channel->loop = false;
}
}  // namespace

void SoundManager::Awake() {
    // Only the manager that claims the instance adjusts the mixer; a copy leaves the levels alone,
    // and an unset mixer is skipped.
    if (!instance) {
        instance = this;
        // The settings panel applies the saved switches when it starts, a scene or more after this
        // manager has started the music: until then a channel saved as off must already be silent.
        if (audioMixer) SettingController::SilenceChannelsSavedOff(*audioMixer);
    } else if (instance.Get() != this) {
        engine::Destroy(&gameObject());
    }
    engine::DontDestroyOnLoad(&gameObject());
}

engine::AudioSource* SoundManager::Channel(const engine::Ref<engine::AudioSource>& source,
                                           const char* field) const {
    engine::AudioSource* channel = source.Get();
    if (!channel) engine::Log::Error("SoundManager on '{}': {} is not set", name(), field);
    return channel;
}

void SoundManager::PlaySingle(const engine::AudioClipPtr& clip) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    if (!efx) return;
    // Loop and volume are set on every call because the source remembers them: PlayMulti leaves
    // loop on, and StopEfxWithVolume leaves the volume at 0.
    efx->loop = false;
    efx->volume = 1;
    efx->clip = clip;
    efx->Play();
}

void SoundManager::PlayMulti(const engine::AudioClipPtr& clip) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    if (!efx) return;
    // The clip repeats until the channel is stopped or reused. StopPlaySingle also clears the
    // flag, while StopEfxWithVolume stops the clip but leaves loop set.
    efx->loop = true;
    efx->volume = 1;
    efx->clip = clip;
    efx->Play();
}

void SoundManager::PlaySingleAtEnd(const engine::AudioClipPtr& clip) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    // While the channel is busy the request is dropped, not queued, so the caller has to ask
    // again. Loop is not set here: after PlayMusicInLoop(true) the clip repeats, after PlaySingle
    // it plays once.
    if (!efx || efx->isPlaying()) return;
    efx->volume = 1;
    efx->clip = clip;
    efx->Play();
}

void SoundManager::PlaySingleAtEndAndStop(const engine::AudioClipPtr& clip) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    // Same busy rule as PlaySingleAtEnd, but here loop is cleared, so the clip ends by itself, and
    // the volume stays as the last caller left it.
    if (!efx || efx->isPlaying()) return;
    efx->clip = clip;
    efx->loop = false;
    efx->Play();
}

// A drag's sound follows the same rule as a sound at the end: it waits for the effects channel.
void SoundManager::PlayMusicInDrag(const engine::AudioClipPtr& clip) {
    PlaySingleAtEnd(clip);
}

void SoundManager::StopPlaySingle() {
    StopLooping(Channel(efxSource, "efxSource"));
}

void SoundManager::PlaySingleForSec(const engine::AudioClipPtr& clip, float t) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    if (!efx) return;
    efx->clip = clip;
    // The routine suspends at its wait and the clip plays meanwhile; loop and volume are taken as
    // they stand on the channel.
    StartCoroutine(StopEffectsAfter(t));
    efx->Play();
}

engine::Routine SoundManager::StopEffectsAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // This acts on the effects channel as it is when the wait ends, and clears loop as well as
    // stopping.
    StopPlaySingle();
}

void SoundManager::RandomizeSfx(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) {
        engine::Log::Error("SoundManager.RandomizeSfx needs at least one clip");
        return;
    }
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    if (!efx) return;
    // The size itself is passed as the upper bound, so the index relies on Range leaving that
    // bound out: three clips give 0, 1 or 2. The empty check above keeps the range from being
    // empty.
    const int index = engine::Random::Range(0, static_cast<int>(clips.size()));
    // With the default limits of 0.95 and 1.05 the pitch moves by at most 5 percent either way. It
    // stays on the source after this clip.
    const float pitch = engine::Random::Range(lowPitchRange, highPitchRange);
    efx->pitch = pitch;
    efx->clip = clips[index];
    efx->Play();
    efx->volume = 1;
}

// Sets the flag on the effects channel, not the music one, and neither starts nor stops anything.
// It matters to the methods that leave loop alone, such as PlaySingleAtEnd and RandomizeSfx.
void SoundManager::PlayMusicInLoop(bool Loop) {
    if (engine::AudioSource* efx = Channel(efxSource, "efxSource")) efx->loop = Loop;
}

void SoundManager::StopPlayingMusicWithVolume() {
    StopEfxWithVolume();
}

// The zero volume outlasts the stop: PlayIndependentSound stays silent until a method such as
// PlaySingle or PlayEfxWithVolume raises it again.
void SoundManager::StopEfxWithVolume() {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    SetVolumeAndStop(efx, 0, efx);
}

// Starts no sound: it puts the volume back to 1 and stops the current clip, leaving the channel
// ready for the next play call.
void SoundManager::PlayEfxWithVolume() {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    SetVolumeAndStop(efx, 1, efx);
}

void SoundManager::PlaySeparate(const engine::AudioClipPtr& clip, bool loopable) {
    engine::AudioSource* separate = Channel(SeparateSource, "SeparateSource");
    if (!separate) return;
    // Loop is written on every call, so an earlier looping clip does not carry over; the volume is
    // left as the source has it.
    separate->loop = loopable;
    separate->clip = clip;
    separate->Play();
}

void SoundManager::StopPlaySeparate() {
    StopLooping(Channel(SeparateSource, "SeparateSource"));
}

void SoundManager::StopPlayingSeparateWithVolume() {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    SetVolumeAndStop(efx, 0, Channel(SeparateSource, "SeparateSource"));
}

void SoundManager::StartPlayingSeparateWithVolume() {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    SetVolumeAndStop(efx, 1, Channel(SeparateSource, "SeparateSource"));
}

void SoundManager::PlayBackgroundMusic() {
    engine::AudioSource* music = Channel(BackgroundmusicSource, "BackgroundmusicSource");
    if (!music) return;
    // Set on every start because StopBackgroundMusic leaves the volume at 0. The clip is whichever
    // one the source holds, from the scene or from ChangeBackgroundMusic.
    music->volume = 0.5f;
    music->Play();
}

void SoundManager::StopBackgroundMusic() {
    engine::AudioSource* music = Channel(BackgroundmusicSource, "BackgroundmusicSource");
    SetVolumeAndStop(music, 0, music);
}

// Only assigns the clip; starting playback is left to PlayBackgroundMusic.
void SoundManager::ChangeBackgroundMusic(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* music = Channel(BackgroundmusicSource, "BackgroundmusicSource"))
        music->clip = clip;
}

void SoundManager::PlayIndependentSound(const engine::AudioClipPtr& clip) {
    engine::AudioSource* efx = Channel(efxSource, "efxSource");
    // The throw-away source has a volume of its own, so the effects channel's volume serves as the
    // mute flag and is tested here. The mixer's level is not consulted.
    if (!efx || efx->volume == 0) return;
    PlayThrowAway(clip, false, 1, 1);
}

void SoundManager::PlayIndependentSoundRandomPitch(const engine::AudioClipPtr& clip, float minPitch,
                                                   float maxPitch) {
    PlayThrowAway(clip, true, minPitch, maxPitch);
}

// Gives the sound its own object and source, so it can overlap the effects channel instead of
// replacing that channel's clip.
void SoundManager::PlayThrowAway(const engine::AudioClipPtr& clip, bool randomPitch, float minPitch,
                                 float maxPitch) {
    engine::GameObject* player = engine::CreateObject("");
    auto* source = player->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->Play();
    if (randomPitch) source->pitch = engine::Random::Range(minPitch, maxPitch);
    // A null clip has no length to ask for, so it counts as 0 seconds and the empty player is soon
    // removed.
    StartCoroutine(DestroyAfter(player, clip ? clip->length() : 0.0f));
}

engine::Routine SoundManager::DestroyAfter(engine::Ref<engine::GameObject> player, float seconds) {
    co_await engine::WaitSeconds{seconds};
    // The player may already be gone when the wait ends, so the reference is tested before it is
    // used.
    if (player) engine::Destroy(player.Get());
}

engine::AudioClipPtr SoundManager::ClipNamed(const std::string& clipName) const {
    // The table points at the member fields, so a lookup sees the clips as they are now. A new
    // clip needs an entry here as well as a field and a line in Describe.
    const std::pair<const char*, const engine::AudioClipPtr*> clips[] = {
        {"LiquidPour", &LiquidPour},
        {"CapClose", &CapClose},
        {"CapOpen", &CapOpen},
        {"SeedMoldGoBackWoosh", &SeedMoldGoBackWoosh},
        {"Peeling", &Peeling},
        {"InsufficientCash", &InsufficientCash},
        {"confetti", &confetti},
        {"CloseButton", &CloseButton},
        {"PlayButton", &PlayButton},
        {"itemfound", &itemfound},
        {"SelectionSound", &SelectionSound},
        {"UnlockSound", &UnlockSound},
        {"CoinSound", &CoinSound}};
    for (const auto& [clipField, clip] : clips) {
        // The match is exact, case included: "CoinSound" is found, "coinsound" falls through to
        // the error. A known name whose field is unset returns null without an error.
        if (clipName == clipField) return *clip;
    }
    engine::Log::Error("SoundManager has no clip named '{}'", clipName);
    return nullptr;
}

void SoundManager::Describe(engine::TypeInfo<SoundManager>& type) {
    // Below, the names "PlaySingle" and "PlaySeparate" are registered to the Named forms, so a
    // binding passes a clip's name rather than a clip, and a separate sound started that way does
    // not loop.
    type.field("efxSource", &SoundManager::efxSource)
        .field("BackgroundmusicSource", &SoundManager::BackgroundmusicSource)
        .field("SeparateSource", &SoundManager::SeparateSource)
        .field("audioMixer", &SoundManager::audioMixer)
        .field("LiquidPour", &SoundManager::LiquidPour)
        .field("CapClose", &SoundManager::CapClose)
        .field("CapOpen", &SoundManager::CapOpen)
        .field("SeedMoldGoBackWoosh", &SoundManager::SeedMoldGoBackWoosh)
        .field("Peeling", &SoundManager::Peeling)
        .field("InsufficientCash", &SoundManager::InsufficientCash)
        .field("confetti", &SoundManager::confetti)
        .field("CloseButton", &SoundManager::CloseButton)
        .field("PlayButton", &SoundManager::PlayButton)
        .field("itemfound", &SoundManager::itemfound)
        .field("SelectionSound", &SoundManager::SelectionSound)
        .field("UnlockSound", &SoundManager::UnlockSound)
        .field("CoinSound", &SoundManager::CoinSound)
        // The sound library refuses a pitch of 0 or less.
        .field("lowPitchRange", &SoundManager::lowPitchRange, engine::Positive())
        .field("highPitchRange", &SoundManager::highPitchRange, engine::Positive())
        .method("PlaySingle", &SoundManager::PlaySingleNamed)
        .method("PlaySeparate", &SoundManager::PlaySeparateNamed)
        .method("StopPlaySingle", &SoundManager::StopPlaySingle)
        .method("PlayMusicInLoop", &SoundManager::PlayMusicInLoop)
        .method("StopPlayingMusicWithVolume", &SoundManager::StopPlayingMusicWithVolume)
        .method("StopEfxWithVolume", &SoundManager::StopEfxWithVolume)
        .method("PlayEfxWithVolume", &SoundManager::PlayEfxWithVolume)
        .method("StopPlaySeparate", &SoundManager::StopPlaySeparate)
        .method("StopPlayingSeparateWithVolume", &SoundManager::StopPlayingSeparateWithVolume)
        .method("StartPlayingSeparateWithVolume", &SoundManager::StartPlayingSeparateWithVolume)
        .method("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic)
        .method("StopBackgroundMusic", &SoundManager::StopBackgroundMusic);
}

}  // namespace lather
