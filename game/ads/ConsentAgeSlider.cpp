/*
 * Turns a drag along a bar into an age in years and reports it to the consent dialog. Update maps
 * the pointer's place between the bar's left and right screen edges to a value, SetValue rounds it
 * and drops repeats, and Show redraws the fill. The limits must satisfy minValue <= maxValue, as
 * std::clamp requires.
 */
#include "game/ads/ConsentAgeSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace lather {

void ConsentAgeSlider::Start() {
    if (!consent) engine::Log::Error("ConsentAgeSlider on '{}': consent is not set", name());
    // The dialog opens showing the starting value.
    value = std::clamp(std::round(value), minValue, maxValue);
    Show();
    // Told directly and not through SetValue, which would return early because the value has not
    // changed. The dialog needs this first call to set its label and its continue button.
    if (ConsentManager* dialog = consent.Get()) dialog->OnSliderValueChange(value);
}

void ConsentAgeSlider::Update() {
    const engine::Input& input = engine::Runtime::Current().input();
    engine::Button* pressed = engine::EventSystem::current().pressedButton();
    // The pressed button must sit on this very object, so holding another control does not move
    // the slider.
    if (!input.held() || !pressed || &pressed->gameObject() != &gameObject()) return;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    float left = 0, right = 0;
    bool first = true;
    // Takes the smallest and largest x of the corners, so their order does not matter.
    for (const engine::Vector2& corner : rect->ScreenCorners()) {
        left = first ? corner.x : std::min(left, corner.x);
        right = first ? corner.x : std::max(right, corner.x);
        first = false;
    }
    if (right <= left) return;
    // With edges at 100 and 500 and the pointer at 300, along is 0.5, which gives 50 on a 0 to 100
    // scale. A pointer beyond either edge gives that end's limit.
    const float along = std::clamp((input.position().x - left) / (right - left), 0.0f, 1.0f);
    SetValue(minValue + along * (maxValue - minValue));
}

void ConsentAgeSlider::SetValue(float newValue) {
    const float years = std::clamp(std::round(newValue), minValue, maxValue);
    // Update calls this on every frame of a drag; only a new year goes further.
    if (years == value) return;
    value = years;
    Show();
    if (ConsentManager* dialog = consent.Get()) dialog->OnSliderValueChange(value);
}

void ConsentAgeSlider::Show() {
    // For limits 20 and 100, a value of 40 fills 0.25 of the bar. Equal limits would divide by
    // zero, so the bar stays empty.
    if (engine::Image* bar = fill.Get())
        bar->fillAmount = maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0;
}

void ConsentAgeSlider::Describe(engine::TypeInfo<ConsentAgeSlider>& type) {
    type.field("minValue", &ConsentAgeSlider::minValue)
        .field("maxValue", &ConsentAgeSlider::maxValue)
        .field("value", &ConsentAgeSlider::value)
        .field("fill", &ConsentAgeSlider::fill)
        .field("consent", &ConsentAgeSlider::consent);
}

}  // namespace lather
