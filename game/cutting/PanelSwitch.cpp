/*
 * Show and Hide both go through Set, which switches the panel's object on or off.
 */
#include "game/cutting/PanelSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void PanelSwitch::Set(bool shown) {
    // With no panel set, the click is logged and changes nothing.
    if (engine::GameObject* target = panel.Get())
        target->SetActive(shown);
    else
        engine::Log::Error("PanelSwitch on '{}': panel is not set", name());
}

void PanelSwitch::Describe(engine::TypeInfo<PanelSwitch>& type) {
    type.field("panel", &PanelSwitch::panel)
        .method("Show", &PanelSwitch::Show)
        .method("Hide", &PanelSwitch::Hide);
}

}  // namespace lather
