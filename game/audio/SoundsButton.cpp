/*
 * Sets a group of audio sources to volume 1 or 0 and shows the matching picture. The state is
 * static, and each button's Awake reloads it from the store and applies it to that button's own
 * group. SwitchSoundState flips and saves it, while TurnSoundOn and TurnSoundOff do not write, so
 * a caller that uses them directly must call SaveState to keep the change.
 */
#include "game/audio/SoundsButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/state/StoreKeys.h"

namespace lather {

void SoundsButton::Awake() {
    const int saved = Read(keys::kSounds);
    // Any stored value other than kSwitchOn counts as off, and nothing is written back here.
    state = saved == kSwitchOn;
    if (saved == kSwitchOn)
        TurnSoundOn();
    else
        TurnSoundOff();
}

void SoundsButton::TurnSoundOn() {
    SetSounds(1);
    state = true;
    ShowSprite(soundOnSprite);
}

void SoundsButton::TurnSoundOff() {
    SetSounds(0);
    state = false;
    ShowSprite(soundOffSprite);
}

void SoundsButton::SwitchSoundState() {
    if (state)
        TurnSoundOff();
    else
        TurnSoundOn();
    // Saving comes last because SaveState writes the state that the branch above has just set.
    SaveState();
}

void SoundsButton::SaveState() {
    Write(keys::kSounds, state ? kSwitchOn : kSwitchOff);
}

void SoundsButton::SetSounds(float volume) {
    engine::Transform* parent = soundsParent.Get();
    if (!parent) {
        engine::Log::Error("SoundsButton on '{}': soundsParent is not set", name());
        return;
    }
    // Only the volume changes, so a source that is playing carries on unheard and can be heard
    // again midway.
    for (engine::Transform* child : parent->children()) {
        auto* source = child->gameObject().GetComponent<engine::AudioSource>();
        if (!source) {
            engine::Log::Error("SoundsButton on '{}': '{}' under soundsParent has no AudioSource", name(),
                               child->gameObject().name());
            // The first child without an AudioSource ends the pass: if the second of three lacks
            // one, only the first gets the new volume.
            return;
        }
        source->volume = volume;
    }
}

void SoundsButton::ShowSprite(const engine::SpritePtr& sprite) {
    if (engine::Image* picture = image.Get())
        picture->sprite = sprite;
    else
        engine::Log::Error("SoundsButton on '{}': image is not set", name());
}

void SoundsButton::Describe(engine::TypeInfo<SoundsButton>& type) {
    type.field("soundsParent", &SoundsButton::soundsParent)
        .field("image", &SoundsButton::image)
        .field("soundOnSprite", &SoundsButton::soundOnSprite)
        .field("soundOffSprite", &SoundsButton::soundOffSprite)
        .method("SwitchSoundState", &SoundsButton::SwitchSoundState)
        .method("TurnSoundOn", &SoundsButton::TurnSoundOn)
        .method("TurnSoundOff", &SoundsButton::TurnSoundOff)
        .method("SaveState", &SoundsButton::SaveState)
        .method("SetSounds", &SoundsButton::SetSounds);
}

}  // namespace lather
