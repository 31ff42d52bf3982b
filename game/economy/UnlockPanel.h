#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace lather {

// The finish screen's progress toward the next free item: every finished cutting level fills the bar
// to half or to full, alternately; a full bar unlocks the item and opens the panel that offers it.
// After day 24 the bar is gone.
class UnlockPanel : public engine::Component {
public:
    static inline engine::Ref<UnlockPanel> Instance;

    // Bar target: 0.5 or 1.
    float percentage = 0;
    engine::Ref<engine::Image> fillbar;
    engine::Ref<engine::Text> PercentageText;
    engine::Ref<engine::Image> UnlockPanelItem;
    std::vector<engine::SpritePtr> ITEMS;
    std::vector<engine::SpritePtr> ITEMSFILL;
    // The items' names, in unlock order, and the panel's text that names the item it offers (optional).
    std::vector<std::string> ITEMNAMES;
    engine::Ref<engine::Text> ItemNameText;
    engine::Ref<engine::Image> ItemFillBarImage;
    engine::Ref<engine::Image> ItemFillBarBackImage;
    engine::Ref<engine::Image> ItemIconImage;
    engine::Ref<engine::GameObject> UnlockPanelObj;
    engine::Ref<engine::GameObject> FilbarParent;
    // Finished levels per item.
    static constexpr float totalDayCount = 2.0f;
    engine::Ref<engine::GameObject> UnlockPanelClaimButton;
    std::vector<engine::Ref<engine::GameObject>> UnlockedObjects;
    std::vector<engine::Ref<engine::GameObject>> BoughtObjects;
    engine::Ref<engine::GameObject> ClaimAdButton;
    engine::Ref<engine::GameObject> SkipRewardButton;

    // The last day on which the bar shows.
    static constexpr int kLastBarDay = 24;

    void Awake() override;
    void Start() override;

    void UnlockPanelManager();
    void StartItemfill();
    void StartUnlcokItemfill();
    void ClaimNewItem();
    void SkipReward();

    void OnUpdateValue();
    void OnCompletedLoading();
    void OnUnlockItemUpdateValue();
    void OnUnlockItemCompletedLoading();

    // The day on which a full bar unlocks the item behind `lock` (one of UnlockedObjects), 0 when
    // the bar never unlocks it.
    int UnlockDayOf(const engine::GameObject& lock) const;

    static void Describe(engine::TypeInfo<UnlockPanel>& type);

private:
    // The entry of a per-item list, or null with an error naming the list when the item has none.
    template <typename T>
    const T* ItemEntry(const std::vector<T>& list, const char* listName) const;

    float loadValue = 0;
    float UnlockedItemloadValue = 0;
    int unlockday = 0;
    int ActiveItemIndex = 0;
    int itemCount = 0;
};

}  // namespace lather
