#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The one haptic switch of the game: every pulse goes through Vibrate() and is dropped while
// vibration is off. Survives scene loads; a later copy removes itself.
class VibrationManager : public engine::Component {
public:
    static inline engine::Ref<VibrationManager> instance;

    void Awake() override;

    void Vibrate();
    void OnOffVibration(bool value) { isVibrate = value; }
    bool IsVibrating() const { return isVibrate; }

    static void Describe(engine::TypeInfo<VibrationManager>& type);

private:
    bool isVibrate = true;
};

}  // namespace lather
