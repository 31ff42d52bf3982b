#pragma once

#include <vector>

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "game/state/StoreKeys.h"

namespace lather {

// The shop screen: tabs over its panels, knives and molds bought for coins, the coin and day
// displays. Which items it sells, in which order and at which price is the screen's layout: a
// purchase marks the pressed button's (or the mold overlay's) item key.
class ShopController : public engine::Component {
public:
    static inline engine::Ref<ShopController> Instance;

    engine::Ref<engine::GameObject> SHOPinitialselection;
    std::vector<engine::Ref<engine::GameObject>> Selection;
    engine::Ref<engine::GameObject> ActiveSelection;
    engine::Ref<engine::GameObject> NotEnoughCash;
    engine::SpritePtr SelectedSprite;
    engine::SpritePtr ShopNotSelectedSprite;
    engine::Color ActiveSpriteColor{1, 1, 1, 1};
    engine::Color NonActiveSpriteColor{1, 1, 1, 1};
    std::vector<engine::Ref<engine::GameObject>> KnivesLocked;
    std::vector<engine::Ref<engine::GameObject>> MoldsForMakingLocked;
    std::vector<engine::Ref<engine::GameObject>> MoldsForFillingLocked;
    engine::Ref<engine::Text> Coins;
    engine::Ref<engine::Text> Days;
    std::vector<engine::Ref<engine::GameObject>> Knives;
    std::vector<engine::Ref<engine::GameObject>> MoldsForMaking;
    std::vector<engine::Ref<engine::GameObject>> MoldsForFilling;

    // A mold's position in its list is its price divided by this.
    static constexpr int kMoldPricePerPosition = 300;
    static constexpr int kNotEnoughCashMilliseconds = 1000;

    void Awake() override;
    // Each time the shop opens: coins taken elsewhere since (the menu's free coins, the calendar)
    // must show, not the balance of its first opening.
    void OnEnable() override;
    void Start() override;

    void Shopselection(int index);
    void KnifeBuy(int coins);
    void MoldsForMakingBuy(int index);
    void MoldsForFillingBuy(int index);
    void NotEnoughCoinsDeactivte();

    int selectedIndex() const { return selectedShopIndex; }
    engine::GameObject* selectedTab() const { return selectedshop.Get(); }

    static void Describe(engine::TypeInfo<ShopController>& type);

private:
    void MoldBuy(int price, const std::vector<engine::Ref<engine::GameObject>>& locked, const char* listName,
                 const TextKey& boughtList);
    // Refuses a price the balance does not cover: the sound and the not-enough-coins panel.
    bool CanPay(int price, bool playPanelAnimation);
    void Pay(int price);
    void Highlight(engine::GameObject& tab, bool highlighted, bool nativeSize);
    engine::TweenAnimation* NotEnoughCashPlayer() const;
    engine::Routine CloseNotEnoughCashLater();

    engine::Ref<engine::GameObject> selectedshop;
    int selectedShopIndex = 0;
};

}  // namespace lather
