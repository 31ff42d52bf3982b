#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The settings panel: sound, music and vibration switches kept in the store, and the three links.
class SettingController : public engine::Component {
public:
    static constexpr const char* SoundExposedParam = "Sound";
    static constexpr const char* SeparateSourceExposedParam = "SeparateSource";
    static constexpr const char* MusicExposedParam = "Music";

    static inline engine::Ref<SettingController> Instance;

    engine::Ref<engine::GameObject> soundon;
    engine::Ref<engine::GameObject> soundoff;
    engine::Ref<engine::GameObject> vibrationon;
    engine::Ref<engine::GameObject> vibrationoff;
    engine::Ref<engine::GameObject> musicon;
    engine::Ref<engine::GameObject> musicoff;

    void Awake() override;
    void Start() override;

    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void VibrationOn();
    void VibrationOff();
    void privacyPolicy();
    void Rate();
    void MoreGames();
    // Applies the saved switches, each through its full switch operation, once in this component's
    // life: its own start and the top bar's start both ask for it in the same frame, and twice would
    // pulse the haptics twice over.
    void StartCheck();
    // Silences on `mixer` the channels saved as off, without pulses, indicators or writes: for the
    // sound manager, which starts the music before any settings component has started.
    static void SilenceChannelsSavedOff(engine::AudioMixer& mixer);

    static void Describe(engine::TypeInfo<SettingController>& type);

private:
    void SetParameter(const char* parameter, float decibels);
    void Vibrate();
    void SetIsVibrate(bool value);

    engine::AudioMixerPtr audioMixer;
    bool savedSettingsApplied_ = false;
};

}  // namespace lather
