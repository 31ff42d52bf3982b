/*
 * Locks an item behind an overlay until one rewarded advert is earned. OnEnable hides an overlay
 * whose item is already unlocked and otherwise connects the button once; a press goes through
 * ShowRewardAd to the ads manager, whose completion callback leads to UnlockItem. The unlocked
 * state lives both in the flag and in the saved number under prefName.
 */
#include "game/ads/RewardedButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"
#include "game/ads/AdsManager.h"

namespace lather {

void RewardedButton::OnEnable() {
    if (isItemUnlocked) {
        gameObject().SetActive(false);
        return;
    }
    if (prefName.empty()) engine::Log::Error("RewardedButton on '{}': prefName is not set", name());
    _itemButton = GetComponent<engine::Button>();
    if (!_itemButton) {
        engine::Log::Error("RewardedButton on '{}': the overlay has no Button to press", name());
    } else if (!listening_) {
        // Once: an overlay shown again must not ask for two adverts a press.
        engine::Ref<RewardedButton> self(this);
        _itemButton->onClick.AddListener([self] {
            if (RewardedButton* overlay = self.Get()) overlay->ShowRewardAd();
        });
        listening_ = true;
    }
    // The saved unlock is read each time the overlay is enabled; any number above 0 counts as
    // unlocked.
    if (!prefName.empty() && engine::Prefs().GetInt(prefName, 0) > 0) {
        isItemUnlocked = true;
        gameObject().SetActive(false);
    }
}

void RewardedButton::ShowRewardAd() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) {
        engine::Log::Error("RewardedButton on '{}': there is no AdsManager", name());
        return;
    }
    engine::Ref<RewardedButton> self(this);
    // The advert may finish after this overlay is gone, so the callback checks the reference
    // first. No skipped or failed callback is given: in those cases the overlay simply stays.
    ads->ShowRewardAd(
        [self](const std::string& status) {
            if (RewardedButton* overlay = self.Get()) overlay->UnlockItem(status);
        },
        nullptr, nullptr);
}

// The status text is not examined; being called at all is what counts as earning the reward.
void RewardedButton::UnlockItem(const std::string&) {
    if (!prefName.empty()) engine::Prefs().SetInt(prefName, 1);
    isItemUnlocked = true;
    gameObject().SetActive(false);
}

void RewardedButton::Describe(engine::TypeInfo<RewardedButton>& type) {
    type.field("isItemUnlocked", &RewardedButton::isItemUnlocked)
        .field("prefName", &RewardedButton::prefName)
        .method("ShowRewardAd", &RewardedButton::ShowRewardAd);
}

}  // namespace lather
