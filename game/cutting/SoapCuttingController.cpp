/*
 * Runs a cutting level from setup to the move to the next scene. Start draws a soap and a gift,
 * puts the gift under the soap and shows the stored knife. When the level's end is reported
 * through SetLevelComplete, a routine celebrates, waits, and then opens the finish panel and sets
 * the shared gameState that other components poll. MoveToNextScene then replays the scene or moves
 * on, guided by a counter that lives for the whole run and by the stored number of scenes
 * introduced.
 */
#include "game/cutting/SoapCuttingController.h"

#include <chrono>

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/KnifeModel.h"
#include "game/economy/UnlockPanel.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/SwipeHint.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

constexpr engine::Vector3 kCuttingGravity{0, -40, 0};
// The first scene names are played in order before the choice turns random.
constexpr int kScenesInOrder = 4;

}  // namespace

void SoapCuttingController::Awake() {
    // The first controller keeps the role; a second one does not replace it while it exists.
    if (!Instance) Instance = this;
    // The state is static and still reads LEVELCOMPLETE after a finished level. Without this
    // reset, HiddenAtLevelEnd would hide its object at the start of the next one.
    gameState = GameState::GAME;
}

void SoapCuttingController::Start() {
    engine::Physics::SetGravity(kCuttingGravity);
    nextScene = Read(keys::kAllScenes);
    // The counter outlives scene loads, so the panel opens by itself in each level until a knife
    // has been chosen once in this run.
    if (GameManager::KnifeSelection == 0) {
        if (engine::GameObject* panel = KnifeSelectionPanel.Get())
            panel->SetActive(true);
        else
            engine::Log::Error("SoapCuttingController on '{}': KnifeSelectionPanel is not set", name());
    }
    // The result is used directly as a list index, which relies on Range leaving out its upper
    // bound. The Generate methods still check it, which also covers an empty list or an empty
    // entry.
    RandomSoap = engine::Random::Range(0, static_cast<int>(Soaps.size()));
    RandomGiftItem = engine::Random::Range(0, static_cast<int>(GiftItems.size()));
    currenKnifeSelected = Read(keys::kKnife);
    // The gift is created under CurrentSoap's transform, so it needs a soap that exists. The knife
    // depends on neither and is shown in any case.
    if (GenerateRandomSoap()) GenerateRandomGiftItem();
    GenerateKnife();
}

void SoapCuttingController::Update() {
    HideSwipeHintOnDownwardDrag(SwipeIndication);
}

bool SoapCuttingController::GenerateRandomSoap() {
    if (RandomSoap >= static_cast<int>(Soaps.size()) || !Soaps[RandomSoap]) {
        engine::Log::Error("SoapCuttingController on '{}': Soaps has no template at {} (it holds {})", name(),
                           RandomSoap, Soaps.size());
        return false;
    }
    CurrentSoap = engine::Instantiate(*Soaps[RandomSoap]);
    return static_cast<bool>(CurrentSoap);
}

void SoapCuttingController::GenerateRandomGiftItem() {
    if (RandomGiftItem >= static_cast<int>(GiftItems.size()) || !GiftItems[RandomGiftItem]) {
        engine::Log::Error("SoapCuttingController on '{}': GiftItems has no template at {} (it holds {})",
                           name(), RandomGiftItem, GiftItems.size());
        return;
    }
    CurrentGiftItem = engine::Instantiate(*GiftItems[RandomGiftItem], &CurrentSoap->transform(), false);
}

std::string SoapCuttingController::Owner() const {
    return fmt::format("SoapCuttingController on '{}'", name());
}

void SoapCuttingController::GenerateKnife() {
    ShowKnife(Knives, currenKnifeSelected, CurrentKnifeParent, CurrentKnife, InstantiatedCurrentKnife,
              Owner(), "for the stored choice");
}

// The choice is stored and counted only after the model could be shown. A bad index therefore
// leaves the stored knife as it was, and the selection panel will still open in the next level if
// no choice was made before.
void SoapCuttingController::GenerateSelectionKnife(int _val) {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->SelectionSound);
    if (!ShowKnife(Knives, _val, CurrentKnifeParent, CurrentKnife, InstantiatedCurrentKnife, Owner(),
                   "to choose")) {
        return;
    }
    Write(keys::kKnife, _val);
    ++GameManager::KnifeSelection;
}

void SoapCuttingController::SwipeIndicationInactive() {
    if (engine::GameObject* hint = SwipeIndication.Get()) hint->SetActive(false);
}

// Returns at once; the finish itself runs on in the LevelComplete routine.
void SoapCuttingController::SetLevelComplete() {
    StartCoroutine(LevelComplete());
}

engine::Routine SoapCuttingController::LevelComplete() {
    using namespace std::chrono_literals;
    if (SoundManager* sound = SoundManager::instance.Get()) {
        sound->PlaySingle(sound->confetti);
        sound->PlaySingle(sound->itemfound);
    }
    if (engine::GameObject* confetti = Confetti.Get()) confetti->SetActive(true);
    // For these two seconds gameState is still GAME and the knife rig stays visible; everything
    // below belongs to the finish screen.
    co_await engine::Delay{2000ms};

    gameState = GameState::LEVELCOMPLETE;
    if (engine::GameObject* rig = CurrentKnifeParent.Get()) rig->SetActive(false);
    TittleDay = AddTo(keys::kTitleDay, 1);

    if (engine::GameObject* panel = FinishPanel.Get())
        panel->SetActive(true);
    else
        engine::Log::Error("SoapCuttingController on '{}': FinishPanel is not set", name());
    // Each missing part is logged and passed over, so the remaining steps of the finish still run.
    if (UnlockPanel* unlock = UnlockPanel::Instance.Get())
        unlock->UnlockPanelManager();
    else
        engine::Log::Error("SoapCuttingController on '{}': there is no UnlockPanel", name());
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get())
        topBar->MoveToUnknownLocation();
    else
        engine::Log::Error("SoapCuttingController on '{}': there is no top bar", name());
    engine::Log::Debug("Finish");
}

// Each scene is played twice in a row. With sceneswitch at 0 the first call sets it to 1 and
// reloads the scene; the second sets it back to 0 and moves on. The level is counted up front, on
// every path.
void SoapCuttingController::MoveToNextScene() {
    AddTo(keys::kLevel, 1);
    if (GameManager::sceneswitch != 1) {
        GameManager::sceneswitch = GameManager::sceneswitch + 1;
        engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
        return;
    }
    // Reset before the checks below, so if one of them fails, the next call reloads the current
    // scene.
    GameManager::sceneswitch = 0;
    if (ScenesName.empty()) {
        engine::Log::Error("SoapCuttingController on '{}': ScenesName is empty, there is no scene to move to",
                           name());
        return;
    }
    // With 2 stored when the level started, ScenesName[2] is loaded and 3 is stored. Once index 3
    // has been loaded the store holds 4, and from then on the scene is drawn at random from the
    // whole list, the current one included.
    if (Read(keys::kAllScenes) < kScenesInOrder) {
        if (nextScene < 0 || nextScene >= static_cast<int>(ScenesName.size())) {
            engine::Log::Error("SoapCuttingController on '{}': ScenesName has no scene at {} (it holds {})",
                               name(), nextScene, ScenesName.size());
            return;
        }
        // A scene that could not be loaded is not counted as seen: it is still introduced in its turn
        // once the build has it.
        if (LoadOrPlayAgain(ScenesName[nextScene])) Write(keys::kAllScenes, SaturatingAdd(nextScene, 1));
    } else {
        LoadOrPlayAgain(ScenesName[engine::Random::Range(0, static_cast<int>(ScenesName.size()))]);
    }
}

// If the build lacks the scene, the current one is loaded again so that play goes on, and false
// tells the caller not to count the scene as introduced.
bool SoapCuttingController::LoadOrPlayAgain(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    if (engine::Runtime::Current().HasScene(scene)) return true;
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
    return false;
}

// The drawn indices, CurrentSoap and CurrentGiftItem are not registered, since Start fills them at
// run time.
void SoapCuttingController::Describe(engine::TypeInfo<SoapCuttingController>& type) {
    type.field("Soaps", &SoapCuttingController::Soaps)
        .field("GiftItems", &SoapCuttingController::GiftItems)
        .field("Knives", &SoapCuttingController::Knives)
        .field("ScenesName", &SoapCuttingController::ScenesName)
        .field("CurrentKnifeParent", &SoapCuttingController::CurrentKnifeParent)
        .field("KnifeSelectionPanel", &SoapCuttingController::KnifeSelectionPanel)
        .field("FinishPanel", &SoapCuttingController::FinishPanel)
        .field("Confetti", &SoapCuttingController::Confetti)
        .field("SwipeIndication", &SoapCuttingController::SwipeIndication)
        .method("SetGame", &SoapCuttingController::SetGame)
        .method("SetLevelComplete", &SoapCuttingController::SetLevelComplete)
        .method("GenerateSelectionKnife", &SoapCuttingController::GenerateSelectionKnife)
        .method("SwipeIndicationInactive", &SoapCuttingController::SwipeIndicationInactive)
        .method("MoveToNextScene", &SoapCuttingController::MoveToNextScene);
}

}  // namespace lather
