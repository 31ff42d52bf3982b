/*
 * Registers enabled lights with the RenderSystem, unregisters disabled ones if that system exists,
 * and shines along the transform's forward axis.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    RenderSystem::Of(Runtime::Current()).Register(this);
}

void Light::OnDisable() {
    if (auto* system = Runtime::Current().GetSystem<RenderSystem>()) system->Unregister(this);
}

}  // namespace engine
