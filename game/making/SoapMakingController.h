#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Runs "SoapMaking": the mold choice, and the scene objects that the mold's activities share (the
// jug, the camera, the pour stream, the gesture hints, the exit panel).
class SoapMakingController : public engine::Component {
public:
    static inline engine::Ref<SoapMakingController> Instance;

    engine::Ref<engine::GameObject> MainJug;
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> JugLiquid;
    std::vector<engine::Ref<engine::GameObject>> Molds;
    engine::Ref<engine::GameObject> CurrentMold;
    engine::Ref<engine::GameObject> LiquidParticles;
    engine::Ref<engine::GameObject> MoldsSelection;
    engine::Ref<engine::GameObject> transitionPanel;
    engine::Ref<engine::GameObject> JugRotationIndication;
    engine::Ref<engine::GameObject> CapCloseIndication;
    engine::Ref<engine::GameObject> SeedMoldMoveBackIndication;
    engine::Ref<engine::GameObject> CapOpenIndication;
    engine::Ref<engine::GameObject> SeedDragIndication;

    void Awake() override;

    // Bound to the mold-choice buttons; the argument is the button's mold index.
    void GenerateMolds(int moldItem);
    // Invoked at the end of the exit panel's animation.
    void SwitchScene();

    static void Describe(engine::TypeInfo<SoapMakingController>& type);
};

}  // namespace lather
