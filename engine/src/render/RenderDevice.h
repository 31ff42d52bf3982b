#pragma once

#include "engine/math/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Material;
class OverlayDrawList;
class ParticleSystem;
class RenderSystem;

// What one frame cost the GPU side; the upload counts show that unchanged meshes stay put.
struct RenderStats {
    int drawCalls = 0;
    int meshUploads = 0;
    int textureUploads = 0;
    int culled = 0;
};

// Draws the scene and the overlay with OpenGL 3.3 core or OpenGL ES 3.0 into an off-screen frame,
// which the window backend copies to the window and which screenshots read back.
// Needs a current GL context for its whole life.
class RenderDevice {
public:
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // False (with `error()` saying why) when a shader or the frame buffer could not be made.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const char* glVersion() const;

    // The frame size in pixels (the window's drawable size).
    void Resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void DrawFrame(const RenderSystem& scene, const OverlayDrawList& overlay);
    // Copies the last frame into the window's own frame buffer.
    void BlitToWindow() const;
    // The last frame as RGBA pixels, rows from the top; false when nothing was drawn yet.
    bool ReadFrame(Texture& out) const;
    bool hasFrame() const { return framesDrawn_ > 0; }

    const RenderStats& lastFrameStats() const { return stats_; }

private:
    struct GpuMesh {
        std::weak_ptr<Mesh> owner;
        std::uint64_t version = 0;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        std::size_t vertexBytes = 0, indexBytes = 0;
        std::vector<std::pair<std::size_t, GLsizei>> subMeshes;  // byte offset, index count
        Bounds bounds;  // local, from the uploaded positions
        bool valid = false;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
    };
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lit = -1;
        GLint lightDirection = -1, lightColor = -1, ambient = -1, mainTex = -1;
    };
    struct TransparentDraw {
        float distance;
        const Matrix4x4* model;
        const GpuMesh* mesh;
        std::size_t subMesh;
        const Material* material;
    };
    bool MakeProgram(Program& program, const char* vertexSource, const char* fragmentSource, const char* what);
    void MakeFrameBuffer();
    const GpuMesh* Upload(const MeshPtr& mesh, const std::string& owner);
    GLuint TextureFor(const TexturePtr& texture);
    void DrawCamera(const Camera& camera, const RenderSystem& scene);
    void DrawParticles(const Camera& camera, const RenderSystem& scene, const Matrix4x4& viewProjection);
    void DrawOverlay(const OverlayDrawList& overlay);
    void SetMaterial(const Material* material);
    void DrawSubMesh(const GpuMesh& mesh, std::size_t subMesh);
    void ForgetDeadResources();

    std::string error_;
    int width_ = 0, height_ = 0;
    GLuint frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    Program lit_, sprite_;
    GLuint whiteTexture_ = 0, discTexture_ = 0;
    GLuint spriteVao_ = 0, spriteBuffer_ = 0;
    std::size_t spriteBufferBytes_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<TransparentDraw> transparent_;
    struct SpriteVertex {
        Vector3 position;
        Vector2 uv;
        Color color;
    };
    void DrawSprites(GLuint texture, const Matrix4x4& viewProjection);
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<std::uint8_t> uploadScratch_;
    const Material* boundMaterial_ = nullptr;
    GLuint boundTexture_ = 0;
    std::uint64_t framesDrawn_ = 0;
    RenderStats stats_;
};

}  // namespace engine
