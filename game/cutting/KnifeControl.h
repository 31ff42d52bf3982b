#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/SoundsManager.h"

namespace engine {
class Collider;
}

namespace lather {

// The knife rig of the cutting scenes: follows a one-finger drag over the block, tilts while pushed
// forward, and every untilted frame knocks loose each prepared cell its cutting box touches. In the
// bonus scene every fourth knocked cell pays a flying coin.
class KnifeControl : public engine::Component {
public:
    engine::Ref<SoundsManager> soundsManager;
    // From the knife's world position to the centre of its cutting box.
    engine::Vector3 knifeCorrection{0};
    // World x stays in [-maxX, maxX], world z in [-maxZ, maxZ], around the world origin.
    float maxX = 1;
    float maxZ = 1;
    // World units per screen width (x) and per screen height (z) of finger motion, before the 0.3 damping.
    float moveSpeedCoef = 1;
    float moveSpeedCoefZ = 1;
    // On only while the knife is tilted.
    engine::Ref<engine::GameObject> additionnalCollider;
    // The height the knife takes whenever the finger is lifted; the cutting grid writes it.
    float targetY = 0;

    void Start() override;
    void Update() override;

    void CanCut(float y);
    void CantCut();
    void SetTargetElevation(float y) { targetY = y; }
    void Place(engine::Vector3 pos);
    bool IsPointerOverUIObject() const;

    bool isActive() const { return canCut; }
    bool isTilted() const { return goingUp; }
    const engine::Vector3& home() const { return initialPosition; }

    static void Describe(engine::TypeInfo<KnifeControl>& type);

private:
    void ManageControl();
    engine::Vector3 GetCorrectedMousePosition() const;
    void Cut();
    void KnockLoose(engine::Rigidbody& body);
    void PayBonusCoin(const engine::Vector3& at);
    void RemoveCoinsInFlight();

    engine::Vector3 slidePressedPos{0};
    engine::Vector3 slideReleasedPos{0};
    bool goingUp = false;
    engine::Ref<engine::BoxCollider> box;
    bool canCut = false;
    engine::Vector3 initialPosition{0};
    engine::Vector3 initialAngles{0};
    engine::Vector3 goingUpAngles{0};
    int cubescount = 0;
    engine::Ref<engine::GameObject> coin;
    std::vector<engine::Collider*> overlaps_;
};

}  // namespace lather
