#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace lather {

// A mold's own data (its colours, liquids, seed mold, cap, joined soap and tuning positions) and the
// sequencer of its activities: each activity is a template spawned when the one before it ends.
class MoldController : public engine::Component {
public:
    static inline engine::Ref<MoldController> Instance;

    engine::Color FirstColor{1, 1, 1, 1};
    engine::Color SecondColor{1, 1, 1, 1};
    engine::Ref<engine::GameObject> FirstBlendShape;
    engine::Ref<engine::GameObject> SeedMold;
    engine::Ref<engine::GameObject> SeedmoldLiquid;
    engine::Ref<engine::GameObject> SeedmoldLiquid2;
    engine::Ref<engine::GameObject> Cap;
    float SeedMoldSendBackValue = 0;
    // Degrees; the cap's closed local rotation. Open is (0, its y, 0).
    engine::Vector3 SeedMoldCapRotateValue{0};
    engine::Ref<engine::GameObject> FinalMesh;
    std::vector<engine::Ref<engine::GameObject>> Controllers;
    int currentActivitynum = 0;
    engine::Ref<engine::GameObject> currentactivity;
    bool secondMeshAvailable = false;
    bool FirstMeshAvailable = false;
    bool StartDefault = true;
    engine::Vector3 ItemPosValue{0};
    // Degrees.
    engine::Vector3 ItemRotValue{0};
    bool _SeedtomoldMove = false;
    engine::Vector3 Seed1JugPos{0};
    engine::Vector3 Seed2JugPos{0};

    void Awake() override;
    void Start() override;

    // Ends the live activity and spawns the next one of `Controllers`.
    void currentActivityEnd();

    static void Describe(engine::TypeInfo<MoldController>& type);
};

}  // namespace lather
