/*
 * Keeps lists of registered cameras, lights, renderers and particle systems and turns the
 * runtime's frame phases into work on them. In a frame, Input empties the overlay, PreRender
 * simulates the particles, and Render hands this system and the overlay to the device. Entries of
 * the camera, light and particle lists are checked when read, so a dead or inactive one is skipped
 * without being removed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "core/RefList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "render/RenderDevice.h"

namespace engine {

RenderSystem& RenderSystem::Of(Runtime& runtime) {
    if (auto* system = runtime.GetSystem<RenderSystem>()) return *system;
    auto system = std::make_unique<RenderSystem>(runtime);
    // Taken before the move, which leaves the local pointer empty.
    RenderSystem& raw = *system;
    runtime.AddSystem(std::move(system));
    return raw;
}

void RenderSystem::Register(Camera* camera) {
    AddOnce(cameras_, camera);
}
void RenderSystem::Unregister(Camera* camera) {
    RemoveGone(cameras_, camera);
}
void RenderSystem::Register(Light* light) {
    AddOnce(lights_, light);
}
void RenderSystem::Unregister(Light* light) {
    RemoveGone(lights_, light);
}
void RenderSystem::Register(Renderer* renderer) {
    AddOnce(renderers_, renderer);
}
void RenderSystem::Unregister(Renderer* renderer) {
    RemoveGone(renderers_, renderer);
}
void RenderSystem::Register(ParticleSystem* particles) {
    AddOnce(particles_, particles);
}
void RenderSystem::Unregister(ParticleSystem* particles) {
    RemoveGone(particles_, particles);
}

std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> out;
    for (const auto& r : cameras_) {
        if (r && r->isActiveAndEnabled()) out.push_back(r.Get());
    }
    // Stable, so cameras of equal depth keep their order in the list: depths 1, 0, 1 come out as
    // 0, then the first 1, then the second.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// The first live, active light in list order wins, whatever its other properties; null when there
// is none.
const Light* RenderSystem::MainLight() const {
    for (const auto& r : lights_) {
        if (r && r->isActiveAndEnabled()) return r.Get();
    }
    return nullptr;
}

void RenderSystem::OnFrame(FramePhase phase, float deltaTime) {
    switch (phase) {
        case FramePhase::Input:
            // The interface refills the overlay every frame; what it drew stays readable until then.
            runtime_.Service<OverlayDrawList>().Clear();
            break;
        case FramePhase::PreRender:
            // Simulating may not register or unregister anything, so the list can be walked as is.
            for (std::size_t i = 0; i < particles_.size(); ++i) {
                ParticleSystem* p = particles_[i].Get();
                if (p && p->isActiveAndEnabled()) p->Simulate(deltaTime);
            }
            break;
        case FramePhase::Render:
            DrawNow();
            break;
        default:
            break;
    }
}

bool RenderSystem::DrawNow() {
    // The device is held weakly; locking it keeps it alive for the whole call. Once it is gone,
    // nothing is drawn or counted and the caller gets false.
    auto device = device_.lock();
    if (!device) return false;
    device->DrawFrame(*this, runtime_.Service<OverlayDrawList>());
    ++framesDrawn_;
    return true;
}

void RenderSystem::UploadAhead(const TexturePtr& texture) {
    if (auto device = device_.lock()) device->UploadTexture(texture);
}

}  // namespace engine
