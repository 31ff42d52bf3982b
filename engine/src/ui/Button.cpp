/*
 * Registers a button with UISystem while it is enabled, tints its graphic to show its state, and
 * on a click selects its object and runs the onClick handlers.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Button::Describe(TypeInfo<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("targetGraphic", &Button::targetGraphic)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .fieldVia<std::vector<Binding>>(
            "onClick", [](Button& b) -> std::vector<Binding>& { return b.onClick.persistentCalls; });
}

void Button::OnEnable() {
    UISystem::Get().AddButton(this);
}

void Button::OnDisable() {
    UISystem::Get().RemoveButton(this);
    // A disabled button is drawn as it is, untinted.
    if (Graphic* g = TintTarget()) g->SetTint({1, 1, 1, 1});
}

// An assigned targetGraphic wins over a Graphic on the button's own object; with neither the
// result is null, which callers must check.
Graphic* Button::TintTarget() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::ApplyTint(bool pressedAndOver) {
    Graphic* g = TintTarget();
    if (!g) return;
    // Not being interactable outranks being pressed.
    g->SetTint(!interactable ? disabledColor : pressedAndOver ? pressedColor : normalColor);
}

// False means the click was ignored. Selection comes before the handlers, so they can move it
// elsewhere.
bool Button::Click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    EventSystem::current().SetSelectedGameObject(&gameObject());
    onClick.Invoke();
    return true;
}

}  // namespace engine
