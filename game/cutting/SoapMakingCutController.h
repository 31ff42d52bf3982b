/*
 * Declares the controller for cutting a soap the player made. Soaps, Items and Knives hold
 * templates, Start picks from them by stored indices, and the end of the level runs from
 * SetLevelComplete through its coroutine to the finish panel.
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "game/cutting/SoapCuttingController.h"

namespace lather {

// Runs "SoapMakingCut" and "SoapFillingCut": cuts the soap (and shows the item) made in the making
// scenes, then goes back to "SoapCutting".
class SoapMakingCutController : public engine::Component {
public:
    static inline engine::Ref<SoapMakingCutController> Instance;
    // Shares only the enum type with SoapCuttingController::gameState; the two values are
    // separate.
    static inline GameState gameState = GameState::GAME;

    std::vector<engine::Ref<engine::GameObject>> Soaps;
    std::vector<engine::Ref<engine::GameObject>> Items;
    std::vector<engine::Ref<engine::GameObject>> Knives;
    engine::Ref<engine::GameObject> CurrentKnifeParent;
    engine::Ref<engine::GameObject> CurrentSoap;
    engine::Ref<engine::GameObject> CurrentItem;
    engine::Ref<engine::GameObject> CurrentKnife;
    engine::Ref<engine::GameObject> FinishPanel;
    engine::Ref<engine::GameObject> Confetti;
    engine::Ref<engine::GameObject> SwipeIndication;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetGame() { gameState = GameState::GAME; }
    void SetLevelComplete();
    void SceneSwitch();

    static void Describe(engine::TypeInfo<SoapMakingCutController>& type);

private:
    void GenerateKnife();
    engine::Routine LevelComplete();

    // Indices into Soaps, Items and Knives as read from the store, kept even when out of range, so
    // check them before each use.
    int soapNum = 0;
    int itemNum = 0;
    int currenKnifeSelected = 0;
};

}  // namespace lather
