/*
 * Runs the age and consent dialog. The slider reports each new age, which updates the label and
 * the continue button and is kept in _userAge; pressing continue hands that age to the ads manager
 * and hides the dialog. The two link buttons open addresses that are set on the manager, not here.
 */
#include "game/ads/ConsentManager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"
#include "game/ads/AdsManager.h"

namespace lather {

namespace {

AdsManager* Manager(const ConsentManager& dialog) {
    // Looked up at each press instead of being stored, so the dialog needs no reference to the
    // manager in content.
    if (AdsManager* manager = AdsManager::Instance.Get()) return manager;
    engine::Log::Error("ConsentManager on '{}': there is no AdsManager", dialog.name());
    return nullptr;
}

}  // namespace

void ConsentManager::OnSliderValueChange(float value) {
    if (engine::Text* label = ageCounter.Get()) label->text = fmt::format("{} Year(s) old", value);
    _userAge = static_cast<int>(value);
    // An age of 0 keeps the continue button disabled, and 1 is the lowest whole age that enables
    // it. The player therefore has to move a slider that starts at 0.
    if (engine::Button* button = continueButton.Get()) button->interactable = value > 0;
}

void ConsentManager::OnConsentButtonPressed() {
    if (AdsManager* manager = Manager(*this)) manager->OnConsentUser(true, _userAge);
    // Hidden, not destroyed, and only after the age has been handed over.
    if (engine::GameObject* dialog = consentDialogue.Get()) dialog->SetActive(false);
}

void ConsentManager::OnPrivacyPolicyButtonClicked() {
    if (AdsManager* manager = Manager(*this))
        engine::DeviceServices::Current().OpenLink(manager->privacyPolicyLink);
}

void ConsentManager::OnTermsOfUserButtonClicked() {
    if (AdsManager* manager = Manager(*this))
        engine::DeviceServices::Current().OpenLink(manager->termOfUseLink);
}

void ConsentManager::Describe(engine::TypeInfo<ConsentManager>& type) {
    type.field("ageCounter", &ConsentManager::ageCounter)
        .field("continueButton", &ConsentManager::continueButton)
        .field("consentDialogue", &ConsentManager::consentDialogue)
        .method("OnSliderValueChange", &ConsentManager::OnSliderValueChange)
        .method("OnConsentButtonPressed", &ConsentManager::OnConsentButtonPressed)
        .method("OnPrivacyPolicyButtonClicked", &ConsentManager::OnPrivacyPolicyButtonClicked)
        .method("OnTermsOfUserButtonClicked", &ConsentManager::OnTermsOfUserButtonClicked);
}

}  // namespace lather
