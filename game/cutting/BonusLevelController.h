#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Text.h"

namespace lather {

// Runs "Bonuslevel": a random bonus soap whose knocked cells pay coins; at the end the coins are
// saved and counted up on the finish panel.
class BonusLevelController : public engine::Component {
public:
    static inline engine::Ref<BonusLevelController> Instance;

    std::vector<engine::Ref<engine::GameObject>> BonusLevelSoaps;
    std::vector<engine::Ref<engine::GameObject>> Knives;
    engine::Ref<engine::GameObject> CurrentKnifeParent;
    engine::Ref<engine::GameObject> CurrentSoap;
    engine::Ref<engine::GameObject> CurrentKnife;
    engine::Ref<engine::GameObject> InstantiatedCurrentKnife;
    // The flying coin's template, where it flies to, and where the coins in flight live.
    engine::Ref<engine::GameObject> BonusCoin;
    engine::Ref<engine::Transform> BonusCoinRef;
    engine::Ref<engine::Transform> BonusCoinParent;
    engine::Ref<engine::GameObject> FinishPanel;
    engine::Ref<engine::GameObject> Confetti;
    // Coins earned in this level, raised by the knife.
    int TotalBonusCoins = 0;
    engine::Ref<engine::Text> FinishCoins;
    engine::Ref<engine::GameObject> SwipeIndication;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetLevelComplete();
    void GenerateSelectionKnife(int _val);
    void Nothanks();

    static void Describe(engine::TypeInfo<BonusLevelController>& type);

private:
    void GenerateKnife();
    // "<class> on '<object>'", for the errors of the knife choice.
    std::string Owner() const;
    engine::Routine LevelComplete();

    int RandomSoap = 0;
    int currenKnifeSelected = 0;
};

}  // namespace lather
