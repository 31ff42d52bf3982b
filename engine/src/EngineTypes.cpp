/*
 * Puts the engine's built-in component types into the type registry under text names and connects
 * the advert overlay maker to the interface module. One function does both on its first call and
 * returns at once on later ones. Code that looks these components up in the registry, such as the
 * delivery of animation events, needs that call to have been made before.
 */
#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ScenePreloading.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TestAdOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGradient.h"

namespace engine {

void RegisterEngineTypes() {
    // Set before the work starts, so a repeated call, even one made during the registration,
    // returns without registering twice.
    static bool done = false;
    if (done) return;
    done = true;
    // The built-in ad network draws its interactive advert with the interface module.
    SetAdOverlayMaker([](std::function<void()> onClose) -> AdOverlay* { return TestAdOverlay::Create(std::move(onClose)); });
    auto& r = TypeRegistry::Get();
    // The text is given apart from the C++ type, so renaming a class leaves its registered name
    // unchanged.
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshFilter>("MeshFilter");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<Animator>("Animator");
    r.Register<TweenAnimation>("TweenAnimation");
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<UIGradient>("UIGradient");
    r.Register<AudioSource>("AudioSource");
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<ScenePreloading>("ScenePreloading");
}

}  // namespace engine
