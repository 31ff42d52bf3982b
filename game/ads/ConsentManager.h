#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace lather {

// The age and consent dialog shown before the ads start (when the ads manager asks for it): the
// player sets an age with the slider and continues, which starts the ad service.
class ConsentManager : public engine::Component {
public:
    int _userAge = 0;
    engine::Ref<engine::Text> ageCounter;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::GameObject> consentDialogue;

    void OnSliderValueChange(float value);
    void OnConsentButtonPressed();
    void OnPrivacyPolicyButtonClicked();
    void OnTermsOfUserButtonClicked();

    static void Describe(engine::TypeInfo<ConsentManager>& type);
};

}  // namespace lather
