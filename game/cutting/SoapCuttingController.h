#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

enum class GameState { GAME = 0, LEVELCOMPLETE = 1 };

// Runs "SoapCutting", the hub: a random soap block with a random gift inside, the player's knife and
// the knife choice; at the level's end the celebration, the day counter, the finish and unlock panels,
// and the rule that picks the next scene.
class SoapCuttingController : public engine::Component {
public:
    static inline engine::Ref<SoapCuttingController> Instance;
    static inline GameState gameState = GameState::GAME;

    std::vector<engine::Ref<engine::GameObject>> Soaps;
    std::vector<engine::Ref<engine::GameObject>> GiftItems;
    std::vector<engine::Ref<engine::GameObject>> Knives;
    std::vector<std::string> ScenesName;
    engine::Ref<engine::GameObject> CurrentKnifeParent;
    engine::Ref<engine::GameObject> KnifeSelectionPanel;
    engine::Ref<engine::GameObject> CurrentSoap;
    engine::Ref<engine::GameObject> CurrentGiftItem;
    engine::Ref<engine::GameObject> CurrentKnife;
    engine::Ref<engine::GameObject> InstantiatedCurrentKnife;
    engine::Ref<engine::GameObject> FinishPanel;
    engine::Ref<engine::GameObject> Confetti;
    engine::Ref<engine::GameObject> SwipeIndication;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetGame() { gameState = GameState::GAME; }
    void SetLevelComplete();
    void GenerateSelectionKnife(int _val);
    void SwipeIndicationInactive();
    void MoveToNextScene();

    static void Describe(engine::TypeInfo<SoapCuttingController>& type);

private:
    // Loads `scene`; when the build has no such scene yet, the engine logs its error and this scene is
    // played again, so the finish panel's control never does nothing. False in that case.
    bool LoadOrPlayAgain(const std::string& scene);
    bool GenerateRandomSoap();
    void GenerateRandomGiftItem();
    void GenerateKnife();
    // "<class> on '<object>'", for the errors of the knife choice.
    std::string Owner() const;
    engine::Routine LevelComplete();

    int RandomSoap = 0;
    int RandomGiftItem = 0;
    int currenKnifeSelected = 0;
    int TittleDay = 0;
    int nextScene = 0;
};

}  // namespace lather
