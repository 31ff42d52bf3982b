#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Image.h"
#include "game/ads/ConsentManager.h"

namespace lather {

// The age slider of the consent dialog: a bar the player drags along (it needs a Button on its
// object to take the press). Each change of the value, in whole years, goes to the dialog.
class ConsentAgeSlider : public engine::Component {
public:
    float minValue = 0;
    float maxValue = 100;
    float value = 0;
    // Filled horizontally up to the value.
    engine::Ref<engine::Image> fill;
    engine::Ref<ConsentManager> consent;

    void Start() override;
    void Update() override;

    // Sets the value (clamped, whole years) and tells the dialog when it changed.
    void SetValue(float newValue);

    static void Describe(engine::TypeInfo<ConsentAgeSlider>& type);

private:
    void Show();
};

}  // namespace lather
