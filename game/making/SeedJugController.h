#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace lather {

// The seed pour: the jug pours the mold's second colour into the seed mold's one or two cavities
// (a drag to the left each), a swipe down closes the cap, a swipe up sends the seed mold back, and
// the main mold comes back in.
class SeedJugController : public engine::Component {
public:
    bool capdown = false;
    bool seedMoveBack = false;

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeInfo<SeedJugController>& type);

private:
    void JugEmpties();
    void FillCavity(engine::GameObject* cavityLiquid);
    void JugBack();
    void CapHint();
    void MainMoldBack();

    engine::Vector3 startpos{0};
    bool ReachedSecond = false;
    float LiquidMeshBlendValue = 0;
    float SeedMeshBlendValue = 0;
    engine::Ref<engine::GameObject> Jug;
    engine::Ref<engine::GameObject> LiquidMesh;
    engine::Ref<engine::GameObject> MainCamera;
};

}  // namespace lather
