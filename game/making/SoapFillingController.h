#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Material.h"

namespace lather {

// Runs "SoapFilling": the mold choice, the item choice, the swipe that drops the item into the mold
// and starts the mold's activities, and the scene objects those activities share.
class SoapFillingController : public engine::Component {
public:
    static inline engine::Ref<SoapFillingController> Instance;

    std::vector<engine::Ref<engine::GameObject>> FilingMolds;
    std::vector<engine::Ref<engine::GameObject>> Items;
    engine::Ref<engine::GameObject> MainJug;
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> JugLiquid;
    engine::Ref<engine::GameObject> MoldSelection;
    engine::Ref<engine::GameObject> ItemSelection;
    engine::Ref<engine::GameObject> currentMold;
    engine::Ref<engine::GameObject> currentItem;
    engine::Ref<engine::GameObject> LiquidParticles;
    engine::MaterialPtr LiquidMat;
    engine::Ref<engine::GameObject> transitionPanel;
    engine::Ref<engine::GameObject> JugRotationIndication;
    engine::Ref<engine::GameObject> ItemPlacingIndication;

    void Awake() override;
    void Update() override;

    // Bound to the mold-choice and item-choice buttons; the argument is the button's index.
    void MoldGeneration(int moldNum);
    void ItemGeneration(int Itemnum);
    // Invoked at the end of the exit panel's animation.
    void SwitchSceneToSoapFillingCutScene();

    bool itemWaitsForDrop() const { return ItemMoveDown; }

    static void Describe(engine::TypeInfo<SoapFillingController>& type);

private:
    bool ItemMoveDown = false;
};

}  // namespace lather
