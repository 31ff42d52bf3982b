#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
class Light;
class ParticleSystem;
class Renderer;
class RenderDevice;
class Runtime;

// Collects what is drawn (cameras, the light, renderers, particle effects), simulates particles in
// PreRender and, when a window backend has attached its GPU device, draws everything in Render,
// then the interface overlay. Without a device (headless) it draws nothing and costs nothing.
class RenderSystem : public System {
public:
    explicit RenderSystem(Runtime& runtime) : runtime_(runtime) {}

    // The runtime's render system, added on first use.
    static RenderSystem& Of(Runtime& runtime);

    const char* Name() const override { return "render"; }
    void OnFrame(FramePhase phase, float deltaTime) override;

    // The device is owned by the window backend; it is dropped when the window closes.
    void SetDevice(std::weak_ptr<RenderDevice> device) { device_ = std::move(device); }
    // Draws the scene and the overlay now, as the Render phase does; false without a device.
    bool DrawNow();
    // Hands a picture to the screen now rather than at its first drawing (nothing without a screen).
    void UploadAhead(const TexturePtr& texture);

    Color ambientLight{0.42f, 0.42f, 0.46f, 1};

    void Register(Camera* camera);
    void Unregister(Camera* camera);
    void Register(Light* light);
    void Unregister(Light* light);
    void Register(Renderer* renderer);
    void Unregister(Renderer* renderer);
    void Register(ParticleSystem* particles);
    void Unregister(ParticleSystem* particles);

    // Enabled and active ones only; cameras sorted by depth.
    std::vector<Camera*> Cameras() const;
    const Light* MainLight() const;
    const std::vector<Ref<Renderer>>& renderers() const { return renderers_; }
    const std::vector<Ref<ParticleSystem>>& particleSystems() const { return particles_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

private:
    Runtime& runtime_;
    std::weak_ptr<RenderDevice> device_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace engine
