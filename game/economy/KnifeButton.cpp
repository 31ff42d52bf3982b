/*
 * Applies the picture, contour, gradient and locked state of one knife button. Awake and Start
 * look up the Button on the same object, and Lock and Unlock switch its interactable flag through
 * one shared helper. A setter whose reference is missing logs an error and changes nothing.
 */
#include "game/economy/KnifeButton.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void KnifeButton::FindButton() {
    thisButton = GetComponent<engine::Button>();
}

void KnifeButton::Awake() {
    FindButton();
}

void KnifeButton::Start() {
    // Looked up again, so a Button added after Awake is found too.
    FindButton();
}

void KnifeButton::SetInteractable(bool interactable) {
    // Before FindButton has run thisButton is empty, so an early Lock or Unlock only logs the
    // error.
    if (engine::Button* button = thisButton.Get())
        button->interactable = interactable;
    else
        engine::Log::Error("KnifeButton on '{}': there is no Button on the object", name());
}

void KnifeButton::Lock() {
    SetInteractable(false);
}

void KnifeButton::Unlock() {
    SetInteractable(true);
}

void KnifeButton::Configure(const engine::SpritePtr& sprite) {
    if (engine::Image* image = knifeImage.Get())
        image->sprite = sprite;
    else
        engine::Log::Error("KnifeButton on '{}': knifeImage is not set", name());
}

void KnifeButton::SetSelected(bool state) {
    if (engine::Image* image = contour.Get())
        image->color = {1, 1, 1, state ? 1.0f : kUnselectedContourAlpha};
    else
        engine::Log::Error("KnifeButton on '{}': contour is not set", name());
}

void KnifeButton::SetGradient(const engine::Color& topColor, const engine::Color& botColor) {
    if (engine::UIGradient* g = gradient.Get()) {
        g->linearColor1 = topColor;
        g->linearColor2 = botColor;
    } else {
        engine::Log::Error("KnifeButton on '{}': gradient is not set", name());
    }
}

void KnifeButton::Describe(engine::TypeInfo<KnifeButton>& type) {
    // Configure and SetGradient are not registered by name; they take values that calling code
    // supplies.
    type.field("knifeImage", &KnifeButton::knifeImage)
        .field("contour", &KnifeButton::contour)
        .field("gradient", &KnifeButton::gradient)
        .method("Lock", &KnifeButton::Lock)
        .method("Unlock", &KnifeButton::Unlock)
        .method("SetSelected", &KnifeButton::SetSelected);
}

}  // namespace lather
