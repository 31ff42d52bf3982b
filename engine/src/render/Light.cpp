/*
 * A light that shines along its transform's forward axis and is known to the render system only
 * while enabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    RenderSystem::Of(Runtime::Current()).Register(this);
}

void Light::OnDisable() {
    // Looked up instead of taken through Of, so disabling does nothing when the runtime has no
    // render system.
    if (auto* system = Runtime::Current().GetSystem<RenderSystem>()) system->Unregister(this);
}

void Light::Describe(TypeInfo<Light>& t) {
    t.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadowStrength", &Light::shadowStrength)
        .field("shadowGround", &Light::shadowGround)
        .field("shadowFadeHeight", &Light::shadowFadeHeight);
}

}  // namespace engine
