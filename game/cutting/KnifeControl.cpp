/*
 * Turns a finger drag into knife motion, and knife contact into loose cells. Update runs the
 * overlap test before it reads the finger, and the goingUp flag set by the finger's motion decides
 * whether the next frame cuts. All of this happens only between CanCut, which puts the knife at a
 * layer's height, and CantCut, which sends it home. In the bonus scene the knocked cells are also
 * counted, and the count is turned into coins through the BonusLevelController.
 */
#include "game/cutting/KnifeControl.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/BonusLevelController.h"
#include "game/economy/getTopBarInfo.h"
#include "game/state/SaturatingAdd.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

// Finger motion is damped to this fraction before it moves the knife.
constexpr float kMotionDamping = 0.3f;
constexpr int kCellsPerBonusCoin = 4;
// A knocked cell is thrown straight up.
constexpr engine::Vector3 kKnockVelocity{0, 10, 0};

bool InBonusScene() {
    return engine::SceneManager::GetActiveScene().name == "Bonuslevel";
}

}  // namespace

void KnifeControl::Start() {
    box = GetComponent<engine::BoxCollider>();
    if (!box)
        engine::Log::Error("KnifeControl on '{}': the knife needs a BoxCollider for its cutting box", name());
    // goingUp starts false, so the collider tied to the tilt has to start switched off as well.
    if (engine::GameObject* extra = additionnalCollider.Get())
        extra->SetActive(false);
    else
        engine::Log::Error("KnifeControl on '{}': additionnalCollider is not set", name());
    // CantCut, the finger's release and the tilt all go back to these values. They are zero until
    // Start has run, so the rig must stand in its resting pose by then.
    initialPosition = transform().position();
    initialAngles = transform().localEulerAngles();
    goingUpAngles = initialAngles + engine::Vector3(90, 0, 0);
}

void KnifeControl::Update() {
    // While the pointer is over an interface element the whole frame is skipped, cutting included,
    // so pressing a button does not drag the knife.
    if (IsPointerOverUIObject()) return;
    if (!canCut) return;
    // The cut uses the position the previous frame's motion left.
    if (!goingUp) Cut();
    ManageControl();
}

bool KnifeControl::IsPointerOverUIObject() const {
    return engine::IsPointerOverUIObject();
}

// Changes the height only and keeps x and z. The same height goes into targetY, so that a later
// release returns the knife to this layer and not to its starting height.
void KnifeControl::CanCut(float y) {
    targetY = y;
    engine::Vector3 position = transform().position();
    position.y = y;
    transform().SetPosition(position);
    canCut = true;
}

void KnifeControl::CantCut() {
    canCut = false;
    transform().SetPosition(initialPosition);
}

void KnifeControl::Place(engine::Vector3 pos) {
    transform().SetPosition(pos);
}

// Moves the origin to the middle of the screen. ManageControl uses only differences between two
// such points, in which this shift cancels out.
engine::Vector3 KnifeControl::GetCorrectedMousePosition() const {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const int halfWidth = engine::Screen::width() / 2;
    const int halfHeight = engine::Screen::height() / 2;
    return {pointer.x - static_cast<float>(halfWidth), pointer.y - static_cast<float>(halfHeight), pointer.z};
}

void KnifeControl::ManageControl() {
    if (engine::Input::GetMouseButtonDown(0)) {
        // Both points start at the touch, so the first dragged frame measures from here and the
        // knife does not jump towards the finger.
        slidePressedPos = slideReleasedPos = GetCorrectedMousePosition();
    } else if (engine::Input::GetMouseButton(0)) {
        const engine::Vector3 pointer = GetCorrectedMousePosition();
        slideReleasedPos = pointer;
        const engine::Vector3 position = transform().position();
        const float width = static_cast<float>(engine::Screen::width());
        const float height = static_cast<float>(engine::Screen::height());
        // Finger travel is taken as a share of the screen, which makes the speed independent of
        // resolution. With moveSpeedCoef 10, a 108 pixel move on a 1080 pixel wide screen gives dx
        // = 1, and the knife moves 0.3 units.
        const float dx = (pointer.x - slidePressedPos.x) * moveSpeedCoef / width;
        const float dz = (pointer.y - slidePressedPos.y) * moveSpeedCoefZ / height;
        // std::clamp needs its lower bound to be no greater than its upper one, so maxX and maxZ
        // must not be negative.
        const float x = std::clamp(position.x + kMotionDamping * dx, -maxX, maxX);
        const float z = std::clamp(position.z + kMotionDamping * dz, -maxZ, maxZ);
        transform().SetPosition({x, position.y, z});

        // Only an upward finger motion in this very frame tilts the knife. A finger held still
        // gives dz = 0, which lays the knife flat again and lets it cut.
        goingUp = dz > 0;
        transform().SetLocalEulerAngles(goingUp ? goingUpAngles : initialAngles);
        if (engine::GameObject* extra = additionnalCollider.Get()) extra->SetActive(goingUp);
        // The reference point follows the finger, so each frame's dx and dz hold only the motion
        // since the frame before, not since the touch.
        slidePressedPos = GetCorrectedMousePosition();
    } else if (engine::Input::GetMouseButtonUp(0)) {
        transform().SetPosition({initialPosition.x, targetY, initialPosition.z});
        if (InBonusScene()) RemoveCoinsInFlight();
    }
}

// The coins are display only: PayBonusCoin has already added their value to the total, so removing
// them takes no pay away.
void KnifeControl::RemoveCoinsInFlight() {
    BonusLevelController* bonus = BonusLevelController::Instance.Get();
    engine::Transform* coins = bonus ? bonus->BonusCoinParent.Get() : nullptr;
    if (!coins) return;
    for (engine::Transform* flying : coins->children()) engine::Destroy(&flying->gameObject());
}

void KnifeControl::Cut() {
    engine::BoxCollider* cuttingBox = box.Get();
    if (!cuttingBox) return;
    // The correction is added along the world axes and is not turned with the knife; only the
    // box's orientation follows the knife's angles.
    const engine::Vector3 center = transform().position() + knifeCorrection;
    const engine::Vector3 halfExtents = cuttingBox->size * 0.5f;
    const engine::Quaternion orientation = engine::EulerToQuaternion(transform().localEulerAngles());
    engine::PhysicsWorld::Get().OverlapBox(center, halfExtents, orientation, overlaps_);
    for (engine::Collider* collider : overlaps_) {
        engine::Rigidbody* body = collider->gameObject().GetComponent<engine::Rigidbody>();
        // Kinematic marks a cell that is still in place. KnockLoose clears the flag, so a cell is
        // sounded, counted and thrown once, even if the box touches it again.
        if (!body || !body->isKinematic) continue;
        KnockLoose(*body);
    }
}

void KnifeControl::KnockLoose(engine::Rigidbody& body) {
    if (SoundsManager* sounds = soundsManager.Get())
        sounds->PlaySoapSound();
    else
        engine::Log::Error("KnifeControl on '{}': soundsManager is not set", name());
    if (InBonusScene()) {
        ++cubescount;
        if (cubescount == kCellsPerBonusCoin) PayBonusCoin(body.transform().position());
    }
    // A kinematic body is not moved by its velocity, so the flag has to be cleared for the throw
    // to work.
    body.isKinematic = false;
    body.velocity = kKnockVelocity;
    engine::Log::Debug("Cell '{}' knocked loose", body.gameObject().name());
}

void KnifeControl::PayBonusCoin(const engine::Vector3& at) {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->CoinSound);
    // Reset before the early returns below. If the count stayed at 4, the next cell would make it
    // 5 and the equality test in KnockLoose would no longer match.
    cubescount = 0;
    BonusLevelController* bonus = BonusLevelController::Instance.Get();
    if (!bonus) {
        engine::Log::Error("KnifeControl on '{}': there is no BonusLevelController to pay the coin to",
                           name());
        return;
    }
    bonus->TotalBonusCoins = SaturatingAdd(bonus->TotalBonusCoins, 1);
    // With 100 coins stored and a bonus total of 3, the bar reads 103.
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get()) {
        // The balance on show only; the bonus reaches the store at the end of the level.
        topBar->ShowCoins(SaturatingAdd(Read(keys::kCoins), bonus->TotalBonusCoins));
    }
    // From here on only the flying coin is at stake: the total is already raised, so a missing
    // template costs the animation and not the pay.
    engine::GameObject* coinTemplate = bonus->BonusCoin.Get();
    if (!coinTemplate) {
        engine::Log::Error("KnifeControl on '{}': the BonusLevelController has no BonusCoin template",
                           name());
        return;
    }
    coin = engine::Instantiate(*coinTemplate, at, engine::EulerToQuaternion({60, 0, 0}),
                               bonus->BonusCoinParent.Get());
    engine::GameObject* spawned = coin.Get();
    if (!spawned) return;
    engine::Vector3 destination{0};
    if (engine::Transform* target = bonus->BonusCoinRef.Get()) destination = target->position();
    engine::DOLocalMove(spawned->transform(), destination, 2).SetEase(engine::Ease::OutBack);
    engine::DOScale(spawned->transform(), 1.0f, 1).SetEase(engine::Ease::Linear);
}

// targetY is not registered as a field, because it is set while the level runs, by CanCut or
// SetTargetElevation.
void KnifeControl::Describe(engine::TypeInfo<KnifeControl>& type) {
    type.field("soundsManager", &KnifeControl::soundsManager)
        .field("knifeCorrection", &KnifeControl::knifeCorrection)
        .field("maxX", &KnifeControl::maxX)
        .field("maxZ", &KnifeControl::maxZ)
        .field("moveSpeedCoef", &KnifeControl::moveSpeedCoef)
        .field("moveSpeedCoefZ", &KnifeControl::moveSpeedCoefZ)
        .field("additionnalCollider", &KnifeControl::additionnalCollider)
        .method("CanCut", &KnifeControl::CanCut)
        .method("CantCut", &KnifeControl::CantCut)
        .method("SetTargetElevation", &KnifeControl::SetTargetElevation);
}

}  // namespace lather
