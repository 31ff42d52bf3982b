#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace lather {

// The mold's first pour: the jug comes in, the player tilts it with a drag to the left, and the
// mold's first colour runs into the mold in two fill stages; then the jug goes back and the mold's
// next activity starts.
class MainObjectJugController : public engine::Component {
public:
    engine::Ref<engine::GameObject> LiquidParticles;

    void Start() override;
    void Update() override;

    bool waitsForDrag() const { return Reached; }

    static void Describe(engine::TypeInfo<MainObjectJugController>& type);

private:
    void JugEmpties();
    void FillStage(int stage);
    void JugBack();

    engine::Vector3 startpos{0};
    bool Reached = false;
    float LiquidMeshBlendValue = 0;
    float FirstMeshBlendValue = 0;
    engine::Ref<engine::GameObject> Jug;
    engine::Ref<engine::GameObject> LiquidMesh;
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> JugRotationIndication;
};

}  // namespace lather
