/*
 * Ties the game's components and demo scenes to the engine. RegisterGameTypes enters each
 * component class in the shared type registry under a text name and then installs two reward
 * hooks, all behind a one-time flag. InstallGame works on the runtime it is given and adds the
 * render demo and the UI demo to it. Neither function calls the other, so their order is up to the
 * caller. A new component needs two edits here: its include and its Register line.
 */
#include "game/GameSetup.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ConsentAgeSlider.h"
#include "game/ads/ConsentManager.h"
#include "game/ads/MediationAdsProvider.h"
#include "game/ads/RewardedButton.h"
#include "game/audio/BackgroundChanger.h"
#include "game/audio/ButtonSound.h"
#include "game/audio/GDPR.h"
#include "game/audio/GameLinks.h"
#include "game/audio/Privacy.h"
#include "game/audio/SafeArea.h"
#include "game/audio/SettingController.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundsButton.h"
#include "game/audio/SoundsManager.h"
#include "game/audio/VibrationManager.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/CurrentLevelCoinsGeneration.h"
#include "game/cutting/CutSoapShow.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/CutterOLD.h"
#include "game/cutting/Destroyer.h"
#include "game/cutting/FinishedLevelRewards.h"
#include "game/cutting/GiftBehindPanel.h"
#include "game/cutting/HiddenAtLevelEnd.h"
#include "game/cutting/KnifeControl.h"
#include "game/cutting/PanelSwitch.h"
#include "game/cutting/Rotator.h"
#include "game/cutting/SinMove.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/cutting/SoapMakingCutController.h"
#include "game/demo/RenderDemo.h"
#include "game/demo/UIDemo.h"
#include "game/economy/ButtonsUnlocker.h"
#include "game/economy/ItemLockStatus_personal.h"
#include "game/economy/KnifeButton.h"
#include "game/economy/KnifeChoiceFeedback.h"
#include "game/economy/RewardPanelController.h"
#include "game/economy/SelectionButtonUnlock.h"
#include "game/economy/ShopController.h"
#include "game/economy/ShopManager.h"
#include "game/economy/ShopVerify.h"
#include "game/economy/UnlockPanel.h"
#include "game/economy/daily/DailyRewardCheck.h"
#include "game/economy/daily/DailyRewards.h"
#include "game/economy/daily/RewardItemButton.h"
#include "game/economy/daily/RewardsDatabase.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadingCanvas.h"
#include "game/flow/MainMenuSoapAndKnife.h"
#include "game/flow/UIManager.h"
#include "game/making/AnimatorEvents.h"
#include "game/making/FilledJoinMeshController.h"
#include "game/making/JoinMeshController.h"
#include "game/making/MainObjectJugController.h"
#include "game/making/MoldController.h"
#include "game/making/PeelingSoapController.h"
#include "game/making/SeedJugController.h"
#include "game/making/SeedMoldController.h"
#include "game/making/SeedMoveIntoMold.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"
#include "game/making/SoapPeelingController.h"
#include "game/making/peelingSoapsController.h"
#include "game/notifications/NotificationController.h"
#include "game/notifications/NotificationManager.h"

namespace lather {

void RegisterGameTypes() {
    // A function-local static keeps its value between calls, so a second call leaves at the next
    // line and touches neither the registry nor the reward hooks.
    static bool done = false;
    if (done) return;
    // Set before the work rather than after it, so a call that came back here during registration
    // would return at once instead of starting the list again.
    done = true;
    // Held by reference so that the entries go into the shared registry; a copy would be lost when
    // the function ends.
    auto& r = engine::TypeRegistry::Get();
    // The name is written by hand and not derived from the class, so renaming a class in C++
    // leaves its registered name alone. Change a string only together with everything that refers
    // to the type by that text. SoundManager and SoundsManager are two separate classes one letter
    // apart.
    r.Register<SoundManager>("SoundManager");
    r.Register<SoundsManager>("SoundsManager");
    r.Register<ButtonSound>("ButtonSound");
    r.Register<SoundsButton>("SoundsButton");
    r.Register<VibrationManager>("VibrationManager");
    r.Register<SettingController>("SettingController");
    r.Register<GameLinks>("GameLinks");
    r.Register<Privacy>("Privacy");
    r.Register<GDPR>("GDPR");
    r.Register<SafeArea>("SafeArea");
    r.Register<BackgroundChanger>("BackgroundChanger");
    r.Register<getTopBarInfo>("getTopBarInfo");
    r.Register<UIManager>("UIManager");
    r.Register<LoadingCanvas>("LoadingCanvas");
    r.Register<MainMenuSoapAndKnife>("MainMenuSoapAndKnife");
    // Cutter and CutterOLD are registered side by side as two distinct types, so content naming
    // one does not get the other.
    r.Register<Cutter>("Cutter");
    r.Register<CutterOLD>("CutterOLD");
    r.Register<KnifeControl>("KnifeControl");
    r.Register<SoapCuttingController>("SoapCuttingController");
    r.Register<SoapMakingCutController>("SoapMakingCutController");
    r.Register<BonusLevelController>("BonusLevelController");
    r.Register<CurrentLevelCoinsGeneration>("CurrentLevelCoinsGeneration");
    r.Register<Destroyer>("Destroyer");
    r.Register<Rotator>("Rotator");
    r.Register<PanelSwitch>("PanelSwitch");
    r.Register<CutSoapShow>("CutSoapShow");
    r.Register<GiftBehindPanel>("GiftBehindPanel");
    r.Register<HiddenAtLevelEnd>("HiddenAtLevelEnd");
    r.Register<AutoplayBot>("AutoplayBot");
    r.Register<SinMove>("SinMove");
    r.Register<UnlockPanel>("UnlockPanel");
    // The classes of the DailyRewardSystem namespace are entered without their namespace. All
    // names therefore share one flat space, and a class called DailyRewards in another namespace
    // would need a different string.
    r.Register<DailyRewardSystem::RewardsDatabase>("RewardsDatabase");
    r.Register<DailyRewardSystem::RewardItemButton>("RewardItemButton");
    r.Register<DailyRewardSystem::DailyRewards>("DailyRewards");
    r.Register<ShopVerify>("ShopVerify");
    r.Register<ButtonsUnlocker>("ButtonsUnlocker");
    r.Register<SelectionButtonUnlock>("SelectionButtonUnlock");
    r.Register<ItemLockStatus_personal>("ItemLockStatus_personal");
    r.Register<NotificationController>("NotificationController");
    r.Register<NotificationManager>("NotificationManager");
    r.Register<AnimatorEvents>("AnimatorEvents");
    r.Register<MoldController>("MoldController");
    r.Register<MainObjectJugController>("MainObjectJugController");
    r.Register<SeedMoldController>("SeedMoldController");
    r.Register<SeedJugController>("SeedJugController");
    r.Register<SeedMoveIntoMold>("SeedMoveIntoMold");
    r.Register<SoapMakingController>("SoapMakingController");
    r.Register<JoinMeshController>("JoinMeshController");
    r.Register<SoapFillingController>("SoapFillingController");
    r.Register<FilledJoinMeshController>("FilledJoinMeshController");
    r.Register<DailyRewardSystem::DailyRewardCheck>("DailyRewardCheck");
    r.Register<LevelManager>("LevelManager");
    // Three different classes with nearly the same name follow; the last one begins with a small
    // letter and has a plural in the middle. Copy the strings exactly.
    r.Register<SoapPeelingController>("SoapPeelingController");
    r.Register<PeelingSoapController>("PeelingSoapController");
    r.Register<peelingSoapsController>("peelingSoapsController");
    r.Register<AdsManager>("AdsManager");
    // AdsManager::InitializeAds adds this component in code, to the manager's own object, so no
    // scene has to place it.
    r.Register<MediationAdsProvider>("MediationAdsProvider");
    r.Register<ConsentManager>("ConsentManager");
    r.Register<ConsentAgeSlider>("ConsentAgeSlider");
    r.Register<RewardedButton>("RewardedButton");
    r.Register<RewardPanelController>("RewardPanelController");
    r.Register<ShopController>("ShopController");
    r.Register<ShopManager>("ShopManager");
    r.Register<KnifeButton>("KnifeButton");
    r.Register<KnifeChoiceFeedback>("KnifeChoiceFeedback");
    // The reward panel sits below the scenes whose panels it pays on: they hand it their parts.
    InstallFinishedLevelRewards();
    // A static call, so no UIManager object has to exist yet. Like the hook before it, it sits
    // behind the one-time flag and is installed once for the process, not once per runtime.
    UIManager::InstallFreeCoinReward();
}

// Unlike RegisterGameTypes this has no guard of its own: each call registers both demos again, so
// call it once for a runtime.
void InstallGame(engine::Runtime& runtime) {
    RegisterRenderDemo(runtime);
    RegisterUIDemo(runtime);
}

}  // namespace lather
