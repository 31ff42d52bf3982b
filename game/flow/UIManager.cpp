/*
 * Runs the main menu around one registered UIManager. Play and close presses sound through the
 * SoundManager, and a play press also hands the delayed scene load to the engine's runtime. A
 * claim pays the current reward into the coin balance, shows the total, and then moves
 * ActiveAdButton on to the button for the next claim. The reward panel reaches that same claim
 * through a static function that looks the menu up.
 */
#include "game/flow/UIManager.h"

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/economy/CoinBalance.h"
#include "game/economy/RewardPanelController.h"
#include "game/economy/getTopBarInfo.h"

namespace lather {

// The first menu to wake keeps the slot; a later one destroys its whole game object, not just this
// component.
void UIManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.Get() != this) {
        engine::Destroy(&gameObject());
    }
}

namespace {

// Not tied to the menu object: like a task, each press's load comes even after the menu is gone.
engine::Routine PlayAndLoad() {
    // A missing manager costs only the sound; the wait and the load below still happen.
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySeparate(sound->PlayButton, false);
    else
        engine::Log::Error("UIManager: there is no SoundManager to play the button sound");
    co_await engine::Delay{std::chrono::milliseconds(UIManager::kPlayDelayMilliseconds)};
    engine::SceneManager::LoadScene(UIManager::kPlayScene);
}

}  // namespace

void UIManager::PlayButtonPressed() {
    engine::Runtime::Current().StartRoutine(PlayAndLoad(), nullptr);
}

void UIManager::CloseButtonClicked() {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySeparate(sound->CloseButton, false);
    else
        engine::Log::Error("UIManager: there is no SoundManager to play the close sound");
}

namespace {

void SetClickable(const engine::Ref<engine::GameObject>& object, bool clickable) {
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (button)
        button->interactable = clickable;
    else
        engine::Log::Error("UIManager: the free-coin button '{}' has no Button",
                           object ? object->name() : "(empty)");
}

}  // namespace

void UIManager::Claim(const std::string&) {
    // The coins are paid before any menu reference is checked, so a missing top bar, button or
    // panel affects only what is shown.
    const int balance = AddToCoinBalance(currentRewardamount);
    getTopBarInfo* topBar = getTopBarInfo::Instance.Get();
    if (engine::Text* coins = topBar ? topBar->Coins.Get() : nullptr)
        coins->text = std::to_string(balance);
    else
        engine::Log::Error("UIManager on '{}': there is no top bar to show the balance on", name());
    if (WatchAd.empty()) {
        engine::Log::Error("UIManager on '{}': WatchAd holds no free-coin button", name());
        return;
    }
    // An index outside the list falls back to the first button, which keeps the lookups below in
    // range. The cast to int keeps a negative index from being compared as a huge unsigned number.
    if (ActiveAdButton < 0 || ActiveAdButton >= static_cast<int>(WatchAd.size())) ActiveAdButton = 0;
    SetClickable(WatchAd[ActiveAdButton], false);
    if (engine::GameObject* claimed = WatchAd[ActiveAdButton].Get()) claimed->SetActive(true);
    // With three buttons the index goes 0, 1, 2 and back to 0, and the first three claims pay 100,
    // 150 and 200. With a single button the index stays 0, so the button disabled above is enabled
    // again below.
    if (ActiveAdButton < static_cast<int>(WatchAd.size()) - 1) {
        ActiveAdButton = ActiveAdButton + 1;
    } else {
        ActiveAdButton = 0;
        currentRewardamount = kFirstRewardAmount;
    }
    SetClickable(WatchAd[ActiveAdButton], true);
    if (engine::GameObject* panel = FreeRewardPanel.Get())
        panel->SetActive(false);
    else
        engine::Log::Error("UIManager on '{}': FreeRewardPanel is not set", name());
    if (engine::ParticleSystem* cash = CashPrefab.Get()) cash->Play();
    currentRewardamount = currentRewardamount + kRewardAmountStep;
}

void UIManager::ClaimOnTheMenu(const std::string& status) {
    if (UIManager* menu = instance.Get())
        menu->Claim(status);
    else
        engine::Log::Error("RewardPanelController: there is no UIManager to claim the free coins");
}

void UIManager::InstallFreeCoinReward() {
    // The function stored here is bound to no particular menu; it finds the registered one when
    // the claim arrives.
    RewardPanelController::sceneRewards.claimMenuFreeCoins = ClaimOnTheMenu;
}

void UIManager::Describe(engine::TypeInfo<UIManager>& type) {
    type.field("WatchAd", &UIManager::WatchAd)
        .field("CashPrefab", &UIManager::CashPrefab)
        .field("FreeRewardPanel", &UIManager::FreeRewardPanel)
        .method("PlayButtonPressed", &UIManager::PlayButtonPressed)
        .method("CloseButtonClicked", &UIManager::CloseButtonClicked)
        .method("Claim", &UIManager::Claim);
}

}  // namespace lather
