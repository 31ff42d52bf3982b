#pragma once

#include <cstdint>
#include <string>

#include "engine/render/Texture.h"
#include "render/ContactShadowPass.h"
#include "render/FrameTarget.h"
#include "render/MaterialBinder.h"
#include "render/MeshBatcher.h"
#include "render/MeshCache.h"
#include "render/OpaquePass.h"
#include "render/OverlayPass.h"
#include "render/ParticlePass.h"
#include "render/RenderStats.h"
#include "render/ShaderProgram.h"
#include "render/SpriteBatch.h"
#include "render/TextureCache.h"
#include "render/TransparentPass.h"

namespace engine {

class Camera;
class OverlayDrawList;
class RenderSystem;
struct CameraView;

// Draws the scene and the overlay with OpenGL 3.3 core or OpenGL ES 3.0 into an off-screen frame,
// which the window backend copies to the window and which screenshots read back. Each camera is
// drawn in passes (opaque, contact shadows, transparent, particles), then the overlay over them.
// Needs a current GL context for its whole life.
class RenderDevice {
public:
    // `frameSamples`: samples a pixel (as many as the driver offers); 0 picks 4 on a GPU and 1 on a
    // software rasterizer.
    explicit RenderDevice(int frameSamples = 0);
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // False (with `error()` saying why) when a shader or the frame buffer could not be made.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const char* glVersion() const;

    // The frame size in pixels (the window's drawable size).
    void Resize(int width, int height);
    int width() const { return frame_.width(); }
    int height() const { return frame_.height(); }

    void DrawFrame(const RenderSystem& scene, const OverlayDrawList& overlay);
    // Makes the picture's texture now, as its first drawing would.
    void UploadTexture(const TexturePtr& texture) { textures_.TextureFor(texture); }
    // Copies the last frame into the window's own frame buffer.
    void BlitToWindow() const;
    // The last frame as RGBA pixels, rows from the top; false when nothing was drawn yet.
    bool ReadFrame(Texture& out) const;
    bool hasFrame() const { return framesDrawn_ > 0; }

    const RenderStats& lastFrameStats() const { return stats_; }

private:
    void DrawCamera(const Camera& camera, const RenderSystem& scene);
    void BeginCamera(const CameraView& view, const RenderSystem& scene);

    std::string error_;
    RenderStats stats_;
    FrameTarget frame_;
    ShaderProgram lit_, sprite_;
    TextureCache textures_{stats_};
    MeshCache meshes_{stats_};
    MaterialBinder materials_{lit_, textures_};
    MeshBatcher batches_{stats_};
    SpriteBatch sprites_{stats_};
    TransparentPass transparent_{lit_, materials_, stats_};
    OpaquePass opaque_{lit_, meshes_, materials_, batches_, stats_};
    ContactShadowPass shadows_{sprite_, textures_, sprites_, materials_};
    ParticlePass particles_{sprite_, textures_, sprites_};
    OverlayPass overlay_{sprite_, textures_, sprites_};
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace engine
