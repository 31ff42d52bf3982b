/*
 * Gates the device's haptic pulse behind one flag. Awake makes the first copy the shared instance
 * that callers look up, and the flag starts on, so pulses pass until OnOffVibration(false) is
 * called.
 */
#include "game/audio/VibrationManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"

namespace lather {

void VibrationManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.Get() != this) {
        engine::Destroy(&gameObject());
    }
    engine::DontDestroyOnLoad(&gameObject());
}

void VibrationManager::Vibrate() {
    // The flag is read on each call, so a change counts from the next pulse.
    if (isVibrate) engine::DeviceServices::Current().Vibrate();
}

void VibrationManager::Describe(engine::TypeInfo<VibrationManager>& type) {
    type.method("Vibrate", &VibrationManager::Vibrate)
        .method("OnOffVibration", &VibrationManager::OnOffVibration);
}

}  // namespace lather
