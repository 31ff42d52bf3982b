/*
 * Switches the panel on for Show and off for Hide, or logs an unset reference.
 */
#include "game/cutting/PanelSwitch.h"

#include "engine/core/Log.h"

namespace lather {

void PanelSwitch::Set(bool shown) {
    if (engine::GameObject* target = panel.Get())
        target->SetActive(shown);
    else
        engine::Log::Error("PanelSwitch on '{}': panel is not set", name());
}

}  // namespace lather
