/*
 * Draws one calendar card as on offer or collected, and hands its click to the shared
 * DailyRewards. The card doesn't decide whether it is due: DailyRewards fills in the amount at
 * start and picks the look from its own index when the calendar opens or a claim is made.
 */
#include "game/economy/daily/RewardItemButton.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/economy/daily/DailyRewards.h"

namespace lather::DailyRewardSystem {

namespace {

// An unset reference is skipped without an error, so a card may do without a lock or a claim
// object here.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// No index is passed on, because DailyRewards pays by its own position and ignores the click when
// nothing is on offer.
void RewardItemButton::OnClaimItem() {
    DailyRewards* rewards = DailyRewards::Instance.Get();
    if (!rewards) {
        engine::Log::Error("RewardItemButton on '{}': there is no DailyRewards to claim from", name());
        return;
    }
    rewards->OnClaimButtonClick();
}

void RewardItemButton::SetAmount(int itemAmount) {
    engine::Text* label = amount.Get();
    if (!label) {
        engine::Log::Error("RewardItemButton on '{}': amount is not set", name());
        return;
    }
    label->text = std::to_string(itemAmount);
}

void RewardItemButton::ActivateItemButton() {
    if (engine::Button* b = button.Get()) b->interactable = true;
    Show(Lock, false);
    Show(claim, true);
}

void RewardItemButton::ItemAlreadyCollected() {
    if (engine::Button* b = button.Get()) {
        // The button stays interactable to keep its usual look; disabling the component on the
        // next line is what stops the clicks.
        b->interactable = true;
        b->SetEnabled(false);
    }
    Show(Lock, false);
    // Shown as well, so that a day collected in an earlier run carries its mark too.
    Show(claim, true);
    engine::GameObject* mark = claim.Get();
    // An unset claim object and one without an image both end in the error below. The button and
    // the lock have been updated by then.
    engine::Image* image = mark ? mark->GetComponent<engine::Image>() : nullptr;
    if (!image) {
        engine::Log::Error("RewardItemButton on '{}': claim has no image to show the claim mark on", name());
        return;
    }
    image->sprite = ClaimImage;
}

void RewardItemButton::Describe(engine::TypeInfo<RewardItemButton>& type) {
    type.field("amount", &RewardItemButton::amount)
        .field("button", &RewardItemButton::button)
        .field("Lock", &RewardItemButton::Lock)
        .field("claim", &RewardItemButton::claim)
        .field("ClaimImage", &RewardItemButton::ClaimImage)
        .method("OnClaimItem", &RewardItemButton::OnClaimItem)
        .method("SetAmount", &RewardItemButton::SetAmount)
        .method("ActivateItemButton", &RewardItemButton::ActivateItemButton)
        .method("ItemAlreadyCollected", &RewardItemButton::ItemAlreadyCollected);
}

}  // namespace lather::DailyRewardSystem
