/*
 * Fills the coin and level labels from the store when the scene starts, and passes button presses
 * on to the settings, the sound and the scene loader. Other code reaches the bar through Instance;
 * DailyRewards uses it to show a new balance after a claim.
 */
#include "game/economy/getTopBarInfo.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/SettingController.h"
#include "game/audio/SoundManager.h"
#include "game/state/StoreKeys.h"

namespace lather {

void getTopBarInfo::Awake() {
    // The first bar to wake takes the slot. A later one is not destroyed, but it leaves a filled
    // Instance alone.
    if (!Instance) Instance = this;
}

void getTopBarInfo::Start() {
    coinsNum = Read(keys::kCoins);
    levelNum = Read(keys::kLevel);
    // A stored level of 0 is raised to 1 and saved, so the label reads "Level 1" and later reads
    // of the key agree with it.
    if (levelNum == 0) {
        Write(keys::kLevel, 1);
        levelNum = Read(keys::kLevel);
    }
    if (engine::Text* coins = Coins.Get())
        coins->text = std::to_string(coinsNum);
    else
        engine::Log::Error("getTopBarInfo on '{}': Coins is not set", name());
    if (engine::Text* levelText = level.Get())
        levelText->text = "Level " + std::to_string(levelNum);
    else
        engine::Log::Error("getTopBarInfo on '{}': level is not set", name());
    SettingsControllerActiveCheck();
}

void getTopBarInfo::SettingsControllerActiveCheck() {
    if (SettingController* settings = SettingController::Instance.Get())
        settings->StartCheck();
    else
        engine::Log::Error("getTopBarInfo on '{}': there is no SettingController to apply the settings",
                           name());
}

void getTopBarInfo::PlaySettingButtonSound() {
    if (SoundManager* sound = SoundManager::instance.Get())
        sound->PlaySingle(sound->SelectionSound);
    else
        engine::Log::Error("getTopBarInfo on '{}': there is no SoundManager", name());
}

void getTopBarInfo::Home() {
    engine::SceneManager::LoadScene("MainMenu");
}

// The bar is moved, not deactivated, so it can still take a new balance through ShowCoins while
// out of view.
void getTopBarInfo::MoveToUnknownLocation() {
    // At once, so the end-of-level panels opened in this frame are not covered.
    transform().SetLocalPosition({kOffScreenX, 0, 0});
}

void getTopBarInfo::ShowCoins(int balance) {
    // The number is updated even when the label is unset, which Start has already reported.
    // Nothing is written to the store here; the caller must have done that.
    coinsNum = balance;
    if (engine::Text* coins = Coins.Get()) coins->text = std::to_string(balance);
}

void getTopBarInfo::Describe(engine::TypeInfo<getTopBarInfo>& type) {
    type.field("Coins", &getTopBarInfo::Coins)
        .field("level", &getTopBarInfo::level)
        .method("SettingsControllerActiveCheck", &getTopBarInfo::SettingsControllerActiveCheck)
        .method("PlaySettingButtonSound", &getTopBarInfo::PlaySettingButtonSound)
        .method("Home", &getTopBarInfo::Home)
        .method("MoveToUnknownLocation", &getTopBarInfo::MoveToUnknownLocation);
}

}  // namespace lather
