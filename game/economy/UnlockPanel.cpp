/*
 * Drives the progress bar toward the next item and the panel that offers it. UnlockPanelManager
 * picks the item and the bar's target from the stored days, and StartItemfill animates the bar.
 * When a full bar finishes, OnCompletedLoading opens the panel, saves the unlock and starts a
 * second fill on the item's picture, whose end brings up the claim button. From there ClaimNewItem
 * records the item as bought, while SkipReward just closes the panel. ActiveItemIndex ties these
 * steps together, so it must keep naming the same item from the start of the bar to the claim.
 */
#include "game/economy/UnlockPanel.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "game/economy/ObjectItemKey.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

// Shared by both fills, the bar's and the item picture's.
constexpr float kFillSeconds = 2.0f;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// The pointer leads into the list itself, so it holds only while the list is not changed. An empty
// list gives null for any item.
template <typename T>
const T* UnlockPanel::ItemEntry(const std::vector<T>& list, const char* listName) const {
    if (ActiveItemIndex >= 0 && ActiveItemIndex < static_cast<int>(list.size()))
        return &list[ActiveItemIndex];
    engine::Log::Error("UnlockPanel on '{}': {} has no entry for item {} (it holds {})", name(), listName,
                       ActiveItemIndex, list.size());
    return nullptr;
}

void UnlockPanel::Awake() {
    if (!Instance) Instance = this;
}

// ClaimNewItem counts on from the itemCount loaded here, so this has to run before a claim;
// otherwise the stored count would restart from the field's 0.
void UnlockPanel::Start() {
    itemCount = Read(keys::kItemUnlockCount);
    // The first two claims offer only the claim button.
    if (itemCount <= 1) {
        Show(ClaimAdButton, false);
        Show(SkipRewardButton, false);
    }
}

void UnlockPanel::UnlockPanelManager() {
    const int day = Read(keys::kTitleDay);
    // Day 24 still fills the bar; from day 25 on it is hidden and no further item is unlocked
    // here.
    if (day > kLastBarDay) {
        Show(FilbarParent, false);
        return;
    }
    unlockday = ActiveItemIndex = Read(keys::kUnlockDay);
    if (const engine::SpritePtr* icon = ItemEntry(ITEMSFILL, "ITEMSFILL")) {
        if (engine::Image* image = ItemIconImage.Get()) image->sprite = *icon;
    }
    // Odd days fill to half, even days to full: day 3 leaves a remainder of 1 and gives 0.5, day 4
    // leaves 0 and gives 1.
    percentage = std::fmod(static_cast<float>(day), totalDayCount) == 0.0f ? 1.0f : 0.5f;
    engine::Log::Debug("{}", percentage);
    // Saved before the call because StartItemfill reads its target back from the store.
    Write(keys::kFillAmount, percentage);
    StartItemfill();
}

void UnlockPanel::StartItemfill() {
    percentage = Read(keys::kFillAmount);
    engine::Image* bar = fillbar.Get();
    if (!bar) {
        engine::Log::Error("UnlockPanel on '{}': fillbar is not set", name());
        return;
    }
    // The animation starts from what the bar shows now, not from zero.
    loadValue = bar->fillAmount;
    // The callbacks hold a Ref and look the panel up each time, so a tween that outlives the panel
    // does not touch a dead object.
    engine::Ref<UnlockPanel> self(this);
    engine::DOValue(
        loadValue, percentage, kFillSeconds,
        [self](float v) {
            if (UnlockPanel* panel = self.Get()) panel->loadValue = v;
        },
        this)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([self] {
            if (UnlockPanel* panel = self.Get()) panel->OnUpdateValue();
        })
        .OnComplete([self] {
            if (UnlockPanel* panel = self.Get()) panel->OnCompletedLoading();
        });
}

void UnlockPanel::OnUpdateValue() {
    // The label shows the target, not the animated value.
    if (engine::Text* label = PercentageText.Get()) {
        // A target of 0.5 reads "50 % " and 1 reads "100 % ".
        label->text = std::to_string(static_cast<int>(percentage * 100)) + " % ";
    }
    if (engine::Image* bar = fillbar.Get()) bar->fillAmount = loadValue;
}

void UnlockPanel::OnCompletedLoading() {
    // The exact comparison works because the targets, 0.5 and 1, are both exact as floats. A
    // half-filled bar ends here.
    if (percentage != 1.0f) return;
    engine::Log::Debug("Open Panel");
    if (const engine::SpritePtr* back = ItemEntry(ITEMS, "ITEMS")) {
        if (engine::Image* image = ItemFillBarBackImage.Get()) image->sprite = *back;
    }
    if (const engine::SpritePtr* fill = ItemEntry(ITEMSFILL, "ITEMSFILL")) {
        if (engine::Image* image = ItemFillBarImage.Get()) image->sprite = *fill;
    }
    if (engine::Text* label = ItemNameText.Get()) {
        const std::string* itemName = ItemEntry(ITEMNAMES, "ITEMNAMES");
        label->text = itemName ? *itemName : std::string();
    }
    // The next item is saved as soon as the panel opens, not on the claim, so a skipped item is
    // not offered again. While item 1 is on show, 2 is stored and ActiveItemIndex stays 1.
    unlockday = SaturatingAdd(unlockday, 1);
    Write(keys::kUnlockDay, unlockday);
    Show(UnlockPanelObj, true);
    // Comes after the item's sprites are set and the panel is shown, so the fill runs on the right
    // picture in view.
    StartUnlcokItemfill();
    const engine::Ref<engine::GameObject>* unlocked = ItemEntry(UnlockedObjects, "UnlockedObjects");
    if (unlocked && *unlocked) {
        const std::string key = ObjectItemKey(**unlocked, ItemKeySuffix::Unlocked);
        engine::Prefs().SetInt(key, 1);
        engine::Log::Debug("{}", key);
    }
}

// Raises the picture's fill from its present amount to 1, then lets OnUnlockItemCompletedLoading
// show the claim button.
void UnlockPanel::StartUnlcokItemfill() {
    engine::Image* picture = ItemFillBarImage.Get();
    if (!picture) {
        engine::Log::Error("UnlockPanel on '{}': ItemFillBarImage is not set", name());
        return;
    }
    UnlockedItemloadValue = picture->fillAmount;
    engine::Ref<UnlockPanel> self(this);
    engine::DOValue(
        UnlockedItemloadValue, 1.0f, kFillSeconds,
        [self](float v) {
            if (UnlockPanel* panel = self.Get()) panel->UnlockedItemloadValue = v;
        },
        this)
        .SetEase(engine::Ease::Linear)
        .OnUpdate([self] {
            if (UnlockPanel* panel = self.Get()) panel->OnUnlockItemUpdateValue();
        })
        .OnComplete([self] {
            if (UnlockPanel* panel = self.Get()) panel->OnUnlockItemCompletedLoading();
        });
}

void UnlockPanel::OnUnlockItemUpdateValue() {
    if (engine::Image* picture = ItemFillBarImage.Get()) picture->fillAmount = UnlockedItemloadValue;
}

void UnlockPanel::OnUnlockItemCompletedLoading() {
    Show(UnlockPanelClaimButton, true);
}

void UnlockPanel::ClaimNewItem() {
    // ActiveItemIndex still names the item just unlocked: only unlockday moved on.
    const engine::Ref<engine::GameObject>* unlocked = ItemEntry(UnlockedObjects, "UnlockedObjects");
    const engine::Ref<engine::GameObject>* bought = ItemEntry(BoughtObjects, "BoughtObjects");
    // Both overlays must be there before either key is written, so a claim is never half recorded
    // and the panel stays open on failure.
    if (!unlocked || !bought || !*unlocked || !*bought) {
        engine::Log::Error("UnlockPanel on '{}': item {} has no overlay to claim it with", name(),
                           ActiveItemIndex);
        return;
    }
    engine::Prefs().SetInt(ObjectItemKey(**unlocked, ItemKeySuffix::Bought), 1);
    engine::Prefs().SetInt(ObjectItemKey(**bought, ItemKeySuffix::Bought), 1);
    itemCount = SaturatingAdd(itemCount, 1);
    Write(keys::kItemUnlockCount, itemCount);
    Show(UnlockPanelObj, false);
}

// The unlock itself was saved when the panel opened and stays. Without a claim, neither the bought
// keys nor the claim count change.
void UnlockPanel::SkipReward() {
    Show(UnlockPanelObj, false);
}

int UnlockPanel::UnlockDayOf(const engine::GameObject& lock) const {
    // The bar fills on every day that is a multiple of totalDayCount, and each full bar unlocks the
    // next item in list order.
    const int daysPerItem = static_cast<int>(totalDayCount);
    for (std::size_t i = 0; i < UnlockedObjects.size(); ++i) {
        // Compares addresses, so `lock` must be the very object in the list, not one that looks
        // the same.
        if (UnlockedObjects[i].Get() != &lock) continue;
        // With 2 days per item, index 0 gives day 2 and index 11 gives day 24. Index 12 would need
        // day 26, past the last bar day, and so gives 0.
        const int day = static_cast<int>(i + 1) * daysPerItem;
        return day <= kLastBarDay ? day : 0;
    }
    return 0;
}

void UnlockPanel::Describe(engine::TypeInfo<UnlockPanel>& type) {
    type.field("percentage", &UnlockPanel::percentage)
        .field("fillbar", &UnlockPanel::fillbar)
        .field("PercentageText", &UnlockPanel::PercentageText)
        .field("UnlockPanelItem", &UnlockPanel::UnlockPanelItem)
        .field("ITEMS", &UnlockPanel::ITEMS)
        .field("ITEMSFILL", &UnlockPanel::ITEMSFILL)
        .field("ITEMNAMES", &UnlockPanel::ITEMNAMES)
        .field("ItemNameText", &UnlockPanel::ItemNameText)
        .field("ItemFillBarImage", &UnlockPanel::ItemFillBarImage)
        .field("ItemFillBarBackImage", &UnlockPanel::ItemFillBarBackImage)
        .field("ItemIconImage", &UnlockPanel::ItemIconImage)
        .field("UnlockPanelObj", &UnlockPanel::UnlockPanelObj)
        .field("FilbarParent", &UnlockPanel::FilbarParent)
        .field("UnlockPanelClaimButton", &UnlockPanel::UnlockPanelClaimButton)
        .field("UnlockedObjects", &UnlockPanel::UnlockedObjects)
        .field("BoughtObjects", &UnlockPanel::BoughtObjects)
        .field("ClaimAdButton", &UnlockPanel::ClaimAdButton)
        .field("SkipRewardButton", &UnlockPanel::SkipRewardButton)
        .method("UnlockPanelManager", &UnlockPanel::UnlockPanelManager)
        .method("StartItemfill", &UnlockPanel::StartItemfill)
        .method("StartUnlcokItemfill", &UnlockPanel::StartUnlcokItemfill)
        .method("ClaimNewItem", &UnlockPanel::ClaimNewItem)
        .method("SkipReward", &UnlockPanel::SkipReward);
}

}  // namespace lather
