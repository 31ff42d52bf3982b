#pragma once

#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"

namespace lather {

class MoldController;

// How every jug of the making scenes pours: it tilts over, empties, and the camera gives a nudge.
namespace jug {
inline constexpr engine::Vector3 kTilted{0, 0, 85};
inline constexpr engine::Vector3 kUpright{0, 0, 0};
inline constexpr float kCameraNudgeX = -0.042f;
inline constexpr float kMoveSeconds = 1.0f;
inline constexpr float kTiltSeconds = 0.5f;
inline constexpr float kEmptySeconds = 0.5f;
inline constexpr float kFillSeconds = 2.0f;
}  // namespace jug

// The objects of the making scenes that the jug's pour moves, taken from the active scene's
// controller ("SoapMaking" or "SoapFilling").
struct JugSceneObjects {
    engine::Ref<engine::GameObject> jug;
    engine::Ref<engine::GameObject> camera;
    engine::Ref<engine::GameObject> jugLiquid;
    engine::Ref<engine::GameObject> liquidParticles;
    engine::Ref<engine::GameObject> jugRotationIndication;
};

// False, with an error naming `who`, in a scene that has neither controller.
bool FindJugSceneObjects(JugSceneObjects& out, const std::string& who);

// The registered mold; an error naming `who` when there is none.
MoldController* CurrentMoldOrError(const std::string& who);

// The animator of the mold's seed mold; an error naming `who` when there is none.
engine::Animator* SeedMoldAnimator(const MoldController& mold, const std::string& who);

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);

// The blend shapes of a liquid (its skinned mesh renderer); an error naming the object when it has none.
engine::SkinnedMeshRenderer* LiquidShapes(engine::GameObject* liquid, const std::string& who);

// Tweens blend shape `shape` of `liquid` from its current weight to 100 over `seconds`, linearly;
// `progress` sees each new weight (the activity keeps it). Dies with the liquid.
engine::Tween FillBlendShape(engine::SkinnedMeshRenderer& liquid, int shape, float seconds,
                             std::function<void(float)> progress);

// Sets the colour of the object's own copy of its first material.
void TintOwnMaterial(engine::GameObject* object, const engine::Color& color, const std::string& who);

// Moves the camera's local x out to `offset` and back to 0, `seconds` each way, linearly.
void NudgeCamera(engine::GameObject* camera, float offset, float seconds);

// The pointer is held and moved this frame along `axis` ("Mouse X" or "Mouse Y") in the direction of
// `sign` (-1 or +1); a zero movement never counts.
bool DraggedThisFrame(const char* axis, int sign);

}  // namespace lather
