/*
 * Switches sound, vibration and music on or off; a switch sets the mixer volume or the haptic
 * flag, pulses, swaps its two indicators and writes the store. StartCheck takes the mixer from
 * SoundManager and replays the saved values through those same switches, so it has to run before a
 * sound or music switch can reach the mixer. SilenceChannelsSavedOff stands apart: it is static,
 * needs no panel and touches only the mixer handed to it. The links pass straight on to GameLinks.
 */
#include "game/audio/SettingController.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/GameLinks.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "game/state/StoreKeys.h"

namespace lather {
namespace {

constexpr float kOnDecibels = 0.0f;
constexpr float kOffDecibels = engine::kSilentDecibels;

// An indicator that resolves to null is skipped without an error, so the rest of the switch still
// takes effect and is saved.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void SettingController::Awake() {
    if (!Instance) Instance = this;
}

void SettingController::Start() {
    StartCheck();
}

void SettingController::StartCheck() {
    // The flag goes up before the work starts, so a second call returns here even if the first
    // found no SoundManager.
    if (savedSettingsApplied_) return;
    savedSettingsApplied_ = true;
    if (SoundManager* sound = SoundManager::instance.Get()) {
        audioMixer = sound->audioMixer;
    } else {
        engine::Log::Error("SettingController on '{}': there is no SoundManager to take the mixer from",
                           name());
    }
    // A stored value that is neither on nor off runs no switch, which leaves the channel, its
    // indicators and the store as they were. The same holds for the two settings below.
    const int soundSetting = Read(keys::kSound);
    if (soundSetting == kSwitchOn)
        SoundOn();
    else if (soundSetting == kSwitchOff)
        SoundOff();
    // Vibration is restored before music, so the music switch's pulse already obeys the saved
    // choice. With vibration saved as off, the pulses of the sound switch and of VibrationOff
    // still see the earlier flag, and the music one is dropped.
    const int vibrationSetting = Read(keys::kVibration);
    if (vibrationSetting == kSwitchOn)
        VibrationOn();
    else if (vibrationSetting == kSwitchOff)
        VibrationOff();
    const int musicSetting = Read(keys::kMusic);
    if (musicSetting == kSwitchOn)
        MusicOn();
    else if (musicSetting == kSwitchOff)
        MusicOff();
}

void SettingController::SilenceChannelsSavedOff(engine::AudioMixer& mixer) {
    // Only a saved off is acted on; any other value keeps the level the mixer already has. One
    // sound setting covers both effects channels, as in SoundOff.
    if (Read(keys::kSound) == kSwitchOff) {
        mixer.SetFloat(SoundExposedParam, kOffDecibels);
        mixer.SetFloat(SeparateSourceExposedParam, kOffDecibels);
    }
    if (Read(keys::kMusic) == kSwitchOff) mixer.SetFloat(MusicExposedParam, kOffDecibels);
}

void SettingController::SetParameter(const char* parameter, float decibels) {
    // Without a mixer only the volume change is lost: the calling switch goes on to pulse, swap
    // its indicators and save.
    if (!audioMixer) {
        engine::Log::Error("SettingController on '{}': no mixer to set '{}' on", name(), parameter);
        return;
    }
    audioMixer->SetFloat(parameter, decibels);
}

void SettingController::Vibrate() {
    if (VibrationManager* vibration = VibrationManager::instance.Get())
        vibration->Vibrate();
    else
        engine::Log::Error("SettingController on '{}': there is no VibrationManager", name());
}

void SettingController::SetIsVibrate(bool value) {
    // No error is logged here because both callers run Vibrate() first, which has already reported
    // a missing manager.
    if (VibrationManager* vibration = VibrationManager::instance.Get()) vibration->OnOffVibration(value);
}

void SettingController::SoundOn() {
    SetParameter(SoundExposedParam, kOnDecibels);
    SetParameter(SeparateSourceExposedParam, kOnDecibels);
    Vibrate();
    Show(soundoff, false);
    Show(soundon, true);
    Write(keys::kSound, kSwitchOn);
}

void SettingController::SoundOff() {
    SetParameter(SoundExposedParam, kOffDecibels);
    SetParameter(SeparateSourceExposedParam, kOffDecibels);
    Vibrate();
    Show(soundon, false);
    Show(soundoff, true);
    Write(keys::kSound, kSwitchOff);
}

void SettingController::VibrationOn() {
    Vibrate();
    Show(vibrationoff, false);
    Show(vibrationon, true);
    SetIsVibrate(true);
    Write(keys::kVibration, kSwitchOn);
}

void SettingController::VibrationOff() {
    // The pulse has to come before SetIsVibrate(false), since VibrationManager drops pulses once
    // its flag is down.
    Vibrate();
    Show(vibrationon, false);
    Show(vibrationoff, true);
    SetIsVibrate(false);
    Write(keys::kVibration, kSwitchOff);
}

void SettingController::MusicOn() {
    SetParameter(MusicExposedParam, kOnDecibels);
    Vibrate();
    Show(musicon, true);
    Show(musicoff, false);
    Write(keys::kMusic, kSwitchOn);
}

void SettingController::MusicOff() {
    SetParameter(MusicExposedParam, kOffDecibels);
    Vibrate();
    Show(musicon, false);
    Show(musicoff, true);
    Write(keys::kMusic, kSwitchOff);
}

void SettingController::privacyPolicy() {
    GameLinks::OpenPrivacyPolicy();
}
void SettingController::Rate() {
    GameLinks::OpenRate();
}
void SettingController::MoreGames() {
    GameLinks::OpenMoreGames();
}

void SettingController::Describe(engine::TypeInfo<SettingController>& type) {
    type.field("soundon", &SettingController::soundon)
        .field("soundoff", &SettingController::soundoff)
        .field("vibrationon", &SettingController::vibrationon)
        .field("vibrationoff", &SettingController::vibrationoff)
        .field("musicon", &SettingController::musicon)
        .field("musicoff", &SettingController::musicoff)
        .method("SoundOn", &SettingController::SoundOn)
        .method("SoundOff", &SettingController::SoundOff)
        .method("MusicOn", &SettingController::MusicOn)
        .method("MusicOff", &SettingController::MusicOff)
        .method("VibrationOn", &SettingController::VibrationOn)
        .method("VibrationOff", &SettingController::VibrationOff)
        .method("privacyPolicy", &SettingController::privacyPolicy)
        .method("Rate", &SettingController::Rate)
        .method("MoreGames", &SettingController::MoreGames)
        .method("StartCheck", &SettingController::StartCheck);
}

}  // namespace lather
