/*
 * Runs the shop screen: it switches panels when a tab is pressed and sells knives and molds for
 * coins. Both kinds of purchase take the same path: check the input, let CanPay compare the price
 * with the stored balance, record the item's key, then let Pay take the coins and refresh the
 * displays. Tab switches and knife purchases act on the object the event system reports as
 * selected, so they need to be called from a button press. The balance lives in the store, not in
 * this class, and is read again for each check.
 */
#include "game/economy/ShopController.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/store/Store.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/ObjectItemKey.h"
#include "game/economy/getTopBarInfo.h"

namespace lather {

namespace {

// The clip comes as a pointer to member, so it is looked up only once a SoundManager is known to
// exist. Callers can name a clip without checking for the manager themselves.
void Play(engine::AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySingle(sound->*clip);
    else
        engine::Log::Error("ShopController: there is no SoundManager");
}

void Vibrate() {
    if (VibrationManager* haptics = VibrationManager::instance.Get()) haptics->Vibrate();
}

engine::GameObject* Pressed() {
    return engine::EventSystem::current().currentSelectedGameObject();
}

}  // namespace

void ShopController::Awake() {
    Instance = this;
}

void ShopController::OnEnable() {
    if (engine::Text* coins = Coins.Get()) coins->text = std::to_string(Read(keys::kCoins));
}

void ShopController::Start() {
    if (engine::Text* days = Days.Get())
        // The finished levels count the days; before the first one the player is on day 1, as the
        // top bar's level reads 1 from the start.
        days->text = "DAY  " + std::to_string(std::max(1, Read(keys::kTitleDay)));
    else
        engine::Log::Error("ShopController on '{}': Days is not set", name());
    if (!Coins) engine::Log::Error("ShopController on '{}': Coins is not set", name());
    if (Selection.empty() || !Selection[0])
        engine::Log::Error("ShopController on '{}': Selection has no first panel", name());
    else
        Selection[0]->SetActive(true);
    // The first tab keeps its laid-out size, hence the false for nativeSize. It is remembered in
    // selectedshop so that the next Shopselection can turn it off.
    if (engine::GameObject* tab = SHOPinitialselection.Get()) {
        Highlight(*tab, true, false);
        selectedshop = tab;
    } else {
        engine::Log::Error("ShopController on '{}': SHOPinitialselection is not set", name());
    }
}

// A tab's look has two parts, handled apart: its own Image takes the sprite, its first child's
// Image the colour. If one part is missing, that is logged and the other still changes.
void ShopController::Highlight(engine::GameObject& tab, bool highlighted, bool nativeSize) {
    if (auto* background = tab.GetComponent<engine::Image>()) {
        background->sprite = highlighted ? SelectedSprite : ShopNotSelectedSprite;
        if (nativeSize) background->SetNativeSize();
    } else {
        engine::Log::Error("ShopController on '{}': the tab '{}' has no Image", name(), tab.name());
    }
    // GetChild(0) is asked for only when there is a child; a tab without one ends in the error
    // branch below.
    engine::Transform* first = tab.transform().childCount() > 0 ? tab.transform().GetChild(0) : nullptr;
    if (auto* icon = first ? first->gameObject().GetComponent<engine::Image>() : nullptr) {
        icon->color = highlighted ? ActiveSpriteColor : NonActiveSpriteColor;
    } else {
        engine::Log::Error("ShopController on '{}': the tab '{}' has no first child with an Image", name(),
                           tab.name());
    }
}

void ShopController::Shopselection(int index) {
    Vibrate();
    // A bad index ends the step before any tab or panel changes, so the old selection stays whole.
    // With 3 panels, 0 to 2 pass and 3 is refused.
    if (index < 0 || index >= static_cast<int>(Selection.size()) || !Selection[index]) {
        engine::Log::Error("ShopController on '{}': Selection has no panel {} (it holds {})", name(), index,
                           Selection.size());
        return;
    }
    // The old tab is turned off before the new one is lit: when the same tab is pressed again, the
    // reverse order would leave it unlit.
    if (engine::GameObject* previous = selectedshop.Get()) {
        Highlight(*previous, false, true);
        selectedshop = nullptr;
    }
    if (engine::GameObject* tab = Pressed()) {
        Highlight(*tab, true, true);
        selectedshop = tab;
    } else {
        engine::Log::Error("ShopController on '{}': Shopselection was not called from a pressed tab", name());
    }
    // Hiding comes first, since ActiveSelection may already be the panel asked for, and showing
    // before hiding would leave it off. The panel switches even when no pressed tab was found
    // above.
    if (engine::GameObject* shown = ActiveSelection.Get()) shown->SetActive(false);
    selectedShopIndex = index;
    ActiveSelection = Selection[index];
    ActiveSelection->SetActive(true);
}

engine::TweenAnimation* ShopController::NotEnoughCashPlayer() const {
    return NotEnoughCash ? NotEnoughCash->GetComponent<engine::TweenAnimation>() : nullptr;
}

// A balance equal to the price is enough: 300 coins cover a price of 300, 299 do not. Nothing is
// deducted here; a caller that gets true still has to call Pay.
bool ShopController::CanPay(int price, bool playPanelAnimation) {
    if (Read(keys::kCoins) >= price) return true;
    Play(&SoundManager::InsufficientCash);
    if (engine::GameObject* panel = NotEnoughCash.Get()) {
        // Enabled before the panel shows, so that its animation starts with it.
        if (playPanelAnimation) {
            if (engine::TweenAnimation* player = NotEnoughCashPlayer()) player->SetEnabled(true);
        }
        panel->SetActive(true);
    } else {
        engine::Log::Error("ShopController on '{}': NotEnoughCash is not set", name());
    }
    return false;
}

// Makes no check of its own, so CanPay must have agreed first and the price must be 0 or more: a
// negative one would add coins.
void ShopController::Pay(int price) {
    const int balance = AddToCoinBalance(-price);
    if (engine::Text* coins = Coins.Get()) coins->text = std::to_string(balance);
    // The menu's bar is seen again once the shop closes.
    if (getTopBarInfo* bar = getTopBarInfo::Instance.Get()) bar->ShowCoins(balance);
}

void ShopController::KnifeBuy(int coins) {
    engine::GameObject* button = Pressed();
    // A price of 0 is valid. The button is needed too, because its item key is what gets marked as
    // bought.
    if (coins < 0 || !button) {
        engine::Log::Error(
            "ShopController on '{}': KnifeBuy needs a pressed knife button and a price of 0 or more (got {})",
            name(), coins);
        return;
    }
    // With false, a refusal shows the panel but leaves its TweenAnimation as it is; mold purchases
    // pass true and enable it.
    if (!CanPay(coins, false)) return;
    Play(&SoundManager::UnlockSound);
    Vibrate();
    engine::Prefs().SetInt(ObjectItemKey(*button, ItemKeySuffix::Shop), 1);
    Pay(coins);
    button->SetActive(false);
}

// `index` is the mold's price, not its position; MoldBuy works the position out from it.
void ShopController::MoldsForMakingBuy(int index) {
    MoldBuy(index, MoldsForMakingLocked, "MoldsForMakingLocked", keys::kMoldsForMakingBought);
}

void ShopController::MoldsForFillingBuy(int index) {
    MoldBuy(index, MoldsForFillingLocked, "MoldsForFillingLocked", keys::kMoldsForFillingBought);
}

void ShopController::MoldBuy(int price, const std::vector<engine::Ref<engine::GameObject>>& locked,
                             const char* listName, const TextKey& boughtList) {
    // Integer division: 0 gives position 0, 600 gives 2, and 750 also gives 2. A negative price
    // needs its own check below, as -100 / 300 truncates to 0 and would pass for the first mold.
    const int position = price / kMoldPricePerPosition;
    if (price < 0 || position >= static_cast<int>(locked.size()) || !locked[position]) {
        engine::Log::Error(
            "ShopController on '{}': the price {} names mold {}, which {} (of {}) does not hold", name(),
            price, position, listName, locked.size());
        return;
    }
    if (!CanPay(price, true)) return;
    Play(&SoundManager::UnlockSound);
    Vibrate();
    engine::GameObject& overlay = *locked[position];
    overlay.SetActive(false);
    engine::Prefs().SetInt(ObjectItemKey(overlay, ItemKeySuffix::Shop), 1);
    Pay(price);
    const std::string bought = Read(boughtList);
    // The bought positions are kept as comma-separated text: buying mold 2 when "0" is stored
    // gives "0,2". An empty list takes the bare number, so there is no leading comma.
    Write(boughtList, bought.empty() ? std::to_string(position) : bought + "," + std::to_string(position));
}

void ShopController::NotEnoughCoinsDeactivte() {
    StartCoroutine(CloseNotEnoughCashLater());
}

engine::Routine ShopController::CloseNotEnoughCashLater() {
    // The wait suspends only this routine, not the caller. Afterwards the player is disabled along
    // with the panel, so that CanPay can enable it anew for the next refusal.
    co_await engine::Delay{std::chrono::milliseconds(kNotEnoughCashMilliseconds)};
    if (engine::TweenAnimation* player = NotEnoughCashPlayer()) player->SetEnabled(false);
    if (engine::GameObject* panel = NotEnoughCash.Get()) panel->SetActive(false);
}

void ShopController::Describe(engine::TypeInfo<ShopController>& type) {
    type.field("SHOPinitialselection", &ShopController::SHOPinitialselection)
        .field("Selection", &ShopController::Selection)
        .field("ActiveSelection", &ShopController::ActiveSelection)
        .field("NotEnoughCash", &ShopController::NotEnoughCash)
        .field("SelectedSprite", &ShopController::SelectedSprite)
        .field("ShopNotSelectedSprite", &ShopController::ShopNotSelectedSprite)
        .field("ActiveSpriteColor", &ShopController::ActiveSpriteColor)
        .field("NonActiveSpriteColor", &ShopController::NonActiveSpriteColor)
        .field("KnivesLocked", &ShopController::KnivesLocked)
        .field("MoldsForMakingLocked", &ShopController::MoldsForMakingLocked)
        .field("MoldsForFillingLocked", &ShopController::MoldsForFillingLocked)
        .field("Coins", &ShopController::Coins)
        .field("Days", &ShopController::Days)
        .field("Knives", &ShopController::Knives)
        .field("MoldsForMaking", &ShopController::MoldsForMaking)
        .field("MoldsForFilling", &ShopController::MoldsForFilling)
        .method("Shopselection", &ShopController::Shopselection)
        .method("KnifeBuy", &ShopController::KnifeBuy)
        .method("MoldsForMakingBuy", &ShopController::MoldsForMakingBuy)
        .method("MoldsForFillingBuy", &ShopController::MoldsForFillingBuy)
        .method("NotEnoughCoinsDeactivte", &ShopController::NotEnoughCoinsDeactivte);
}

}  // namespace lather
