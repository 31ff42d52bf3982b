/*
 * Runs a frame from start to finish: DrawFrame binds the off-screen target, sends each camera
 * through DrawCamera, draws the overlay once on top, resolves the target and only then drops cache
 * entries whose owners are gone. BlitToWindow and ReadFrame work from that finished frame. An
 * empty error_ is what ok() tests, so a failed shader build or resize leaves DrawFrame doing
 * nothing but zeroing the statistics.
 */
#include "render/RenderDevice.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "core/SystemAllocationsScope.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "render/CameraView.h"
#include "render/FrameReadBack.h"
#include "render/ShaderSources.h"

namespace engine {
namespace {

void Clear(const Camera& camera) {
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            // glClear obeys the depth mask, so depth writes must be on or the depth buffer would
            // keep its old values.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Colour and depth both stay, so nearer surfaces from cameras drawn earlier still hide
        // this camera's.
        case CameraClearFlags::Nothing:
            break;
    }
}

}  // namespace

RenderDevice::RenderDevice(int frameSamples) : frame_(frameSamples) {
    SystemAllocationsScope driverAllocations;  // the driver's shader compiler keeps what it likes
    // The || stops at the first failure, so error_ holds that program's message and neither the
    // built-in textures nor the vertex array are made.
    if (!lit_.Build(kLitVertexShader, kLitFragmentShader, "lit", error_) ||
        !sprite_.Build(kSpriteVertexShader, kSpriteFragmentShader, "sprite", error_)) {
        return;
    }
    textures_.MakeBuiltIns();
    sprites_.MakeVertexArray();
}

const char* RenderDevice::glVersion() const {
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

void RenderDevice::Resize(int width, int height) {
    std::string why;
    if (!frame_.Resize(width, height, why)) error_ = why;
}

void RenderDevice::DrawFrame(const RenderSystem& scene, const OverlayDrawList& overlay) {
    // The caches and passes hold references to stats_, so it is reset in place; uploads counted
    // through UploadTexture between frames are wiped here too.
    stats_ = {};
    if (!ok()) return;
    frame_.BindForDrawing();
    glDepthMask(GL_TRUE);
    const std::vector<Camera*> cameras = scene.Cameras();
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras) DrawCamera(*camera, scene);
    overlay_.Draw(overlay, frame_.width(), frame_.height());
    frame_.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++framesDrawn_;
    // Has to follow the drawing: queued transparent surfaces point at cached meshes until their
    // pass has run.
    meshes_.ForgetDead();
    textures_.ForgetDead();
}

void RenderDevice::DrawCamera(const Camera& camera, const RenderSystem& scene) {
    Clear(camera);
    // The casts keep the fraction: 1920x1080 gives about 1.78, where integer division would give
    // 1.
    const CameraView view = CameraView::Of(
        camera, scene, static_cast<float>(frame_.width()) / static_cast<float>(frame_.height()));
    BeginCamera(view, scene);
    opaque_.Draw(scene, view, transparent_);
    shadows_.Draw(scene, view);
    transparent_.Draw();
    particles_.Draw(scene, view);
}

// Depth-tested, unblended, back faces culled, and the lit program told of the camera and the light.
void RenderDevice::BeginCamera(const CameraView& view, const RenderSystem& scene) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // a left-handed world seen through a z-flipping view
    glCullFace(GL_BACK);
    materials_.Begin(view.camera.toneMapped);
    glUniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    const Light* light = view.light;
    // With no light the colour is black and the direction is merely a valid unit vector.
    const Vector3 lightDirection = light ? glm::normalize(light->direction()) : Vector3(0, 0, 1);
    const Vector3 lightColor = light ? Vector3(light->color) * light->intensity : Vector3(0);
    glUniform3fv(lit_.lightDirection, 1, glm::value_ptr(lightDirection));
    glUniform3fv(lit_.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(lit_.ambient, 1, glm::value_ptr(Vector3(scene.ambientLight)));
    glUniform3fv(lit_.cameraPosition, 1, glm::value_ptr(view.eye));
    glUniform1f(lit_.toneMapped, view.camera.toneMapped ? 1.0f : 0.0f);
    glUniform1f(lit_.exposure, std::max(view.camera.exposure, 0.0f));
}

void RenderDevice::BlitToWindow() const {
    BlitShownFrame(frame_);
}

bool RenderDevice::ReadFrame(Texture& out) const {
    if (!hasFrame() || !ok()) return false;
    ReadShownFrame(frame_, out);
    return true;
}

}  // namespace engine
