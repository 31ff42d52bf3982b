#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

// The main menu's buttons: play (into the cutting scene) and the panels' close buttons.
class UIManager : public engine::Component {
public:
    static inline engine::Ref<UIManager> instance;

    static constexpr const char* kPlayScene = "SoapCutting";
    static constexpr int kPlayDelayMilliseconds = 1000;

    void Awake() override;

    // Each press schedules its own load; the button stays usable meanwhile.
    void PlayButtonPressed();
    void CloseButtonClicked();

    static void Describe(engine::TypeInfo<UIManager>& type);
};

}  // namespace lather
