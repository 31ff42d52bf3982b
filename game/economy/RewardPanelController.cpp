/*
 * Turns a press on a reward button into its reward, in most cases by way of an advert.
 * OnRewardButtonPressed stores the pressed object, and OnRewardADButtonPressed then picks the
 * action by that object's tag and hides the panel, so they must run in that order. Coin rewards go
 * through AddToCoinBalance, and the balance it returns is shown on the top bar. Showing the
 * doubled pay, leaving the level and claiming the menu's coins go through the sceneRewards hooks,
 * each tested before it is called.
 */
#include "game/economy/RewardPanelController.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/ShopController.h"
#include "game/economy/UnlockPanel.h"
#include "game/economy/getTopBarInfo.h"

namespace lather {

namespace {

void ShowTopBarCoins(int balance) {
    getTopBarInfo* topBar = getTopBarInfo::Instance.Get();
    if (engine::Text* coins = topBar ? topBar->Coins.Get() : nullptr)
        coins->text = std::to_string(balance);
    else
        engine::Log::Error("RewardPanelController: there is no top bar to show the balance {} on", balance);
}

void Hide(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.Get()) o->SetActive(false);
}

}  // namespace

void RewardPanelController::OnEnable() {
    // The panel enabled last becomes the shared instance, replacing an earlier one.
    Instance = this;
    // Asked once, as the panel opens: a button found without an advert stays off while the panel lives.
    if (!rewardButton) return;  // a panel of buttons that need no advert
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) engine::Log::Error("RewardPanelController on '{}': there is no AdsManager", name());
    // A missing manager counts as no advert, so the button is turned off in both cases.
    if (!ads || !ads->CheckRewardIsAvailable()) {
        if (auto* button = rewardButton->GetComponent<engine::Button>())
            button->interactable = false;
        else
            engine::Log::Error("RewardPanelController on '{}': rewardButton '{}' has no Button", name(),
                               rewardButton->name());
    }
}

void RewardPanelController::OnRewardButtonPressed() {
    buttonPressedGameObject = engine::EventSystem::current().currentSelectedGameObject();
}

void RewardPanelController::OnRewardADButtonPressed() {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySingle(sound->SelectionSound);
    else
        engine::Log::Error("RewardPanelController on '{}': there is no SoundManager", name());
    engine::GameObject* pressed = buttonPressedGameObject.Get();
    // Without a stored button the tag is an empty string, so nothing below reads through a null
    // pointer.
    const std::string tag = pressed ? pressed->tag() : std::string();
    AdsManager* ads = AdsManager::Instance.Get();
    // Capturing by reference works here because showAd is called only within this method. The
    // actions given to it may run after the method has returned, so they must capture by value.
    auto showAd = [&](AdCallback action) {
        if (ads)
            ads->ShowRewardAd(std::move(action), nullptr, nullptr);
        else
            engine::Log::Error("RewardPanelController on '{}': there is no AdsManager to show an advert",
                               name());
    };
    // The callbacks hold this Ref instead of a plain this: if the panel is destroyed before the
    // advert ends, Get() returns null and a warning is logged in place of a call on a dead object.
    const engine::Ref<RewardPanelController> self(this);
    // This branch claims at once and does not go through showAd.
    if (tag == kClaimNewItemTag) {
        if (UnlockPanel* unlock = UnlockPanel::Instance.Get())
            unlock->ClaimNewItem();
        else
            engine::Log::Error("RewardPanelController on '{}': there is no UnlockPanel to claim from",
                               name());
    } else if (tag == kTempRewardTag) {
        const engine::Ref<engine::GameObject> button(pressed);
        // Hides the pressed button itself; Hide does nothing if it no longer exists by then.
        showAd([button](const std::string&) { Hide(button); });
    } else if (tag == kMultiplierTag) {
        showAd([self](const std::string& status) {
            if (RewardPanelController* panel = self.Get())
                panel->DoubleCoins(status);
            else
                engine::Log::Warning(
                    "RewardPanelController: the double coins came after their panel was gone");
        });
    } else if (tag == kFreeCoinsShopTag) {
        showAd([self](const std::string& status) {
            if (RewardPanelController* panel = self.Get())
                panel->FreeCoinsShop(status);
            else
                engine::Log::Warning("RewardPanelController: the free coins came after their panel was gone");
        });
    } else if (tag == kRewardedButtonTag) {
        // Captures nothing, so this claim does not depend on the panel still existing. The hook is
        // looked up when the callback runs, not when the button is pressed.
        showAd([](const std::string& status) {
            if (sceneRewards.claimMenuFreeCoins)
                sceneRewards.claimMenuFreeCoins(status);
            else
                engine::Log::Error(
                    "RewardPanelController: nothing is set to claim the main menu's free coins");
        });
    }
    // The panel is hidden whatever the tag was, even when no branch matched, and without waiting
    // for a callback.
    gameObject().SetActive(false);
}

void RewardPanelController::FreeCoinsShop(const std::string&) {
    // The returned value is the balance as stored, so the top bar and the shop show the same
    // figure without reading the store again.
    const int balance = AddToCoinBalance(kFreeCoinsShopAmount);
    ShowTopBarCoins(balance);
    // The shop shows a balance of its own: it must not keep the old one.
    if (ShopController* shop = ShopController::Instance.Get()) {
        if (engine::Text* coins = shop->Coins.Get()) coins->text = std::to_string(balance);
    }
}

void RewardPanelController::DoubleCoins(const std::string&) {
    if (coinsDoubled_) {
        engine::Log::Warning("RewardPanelController on '{}': the level's coins were already doubled", name());
        return;
    }
    // Set before the coroutine starts, so a second callback is refused even while the first is
    // still waiting out its delay.
    coinsDoubled_ = true;
    StartCoroutine(DoubleCoinsRoutine());
}

engine::Routine RewardPanelController::DoubleCoinsRoutine() {
    const int paid = Read(keys::kThisSession);
    // Adds the session's amount once more, while the pay shown is twice that amount: with 50 for
    // the session and a balance of 250, the balance becomes 300 and the panel shows 100.
    const int total = AddToCoinBalance(paid);
    ShowTopBarCoins(total);
    if (sceneRewards.showDoubledPay)
        sceneRewards.showDoubledPay(name(), 2 * paid);
    else
        engine::Log::Error("RewardPanelController on '{}': nothing is set to show the doubled pay", name());
    // Both choices go away before the wait, so neither can be pressed during it.
    Hide(Claim2X);
    Hide(NoThanks);
    // The coins are already stored at this point, so if the routine is cut short here only the
    // move onward is lost, not the pay.
    co_await engine::Delay{std::chrono::milliseconds(kMoveOnDelayMilliseconds)};
    if (sceneRewards.leaveFinishedLevel)
        sceneRewards.leaveFinishedLevel(name());
    else
        engine::Log::Error("RewardPanelController on '{}': nothing is set to leave the finished level",
                           name());
}

void RewardPanelController::Describe(engine::TypeInfo<RewardPanelController>& type) {
    // FreeCoinsShop and DoubleCoins are not registered by name, as the advert callbacks above call
    // them directly.
    type.field("rewardButton", &RewardPanelController::rewardButton)
        .field("Claim2X", &RewardPanelController::Claim2X)
        .field("NoThanks", &RewardPanelController::NoThanks)
        .method("OnRewardButtonPressed", &RewardPanelController::OnRewardButtonPressed)
        .method("OnRewardADButtonPressed", &RewardPanelController::OnRewardADButtonPressed);
}

}  // namespace lather
