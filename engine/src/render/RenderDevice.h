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

class Light;

class Camera;
class Material;
class OverlayDrawList;
class ParticleSystem;
class RenderSystem;

// What one frame cost the GPU side; the upload counts show that unchanged meshes stay put.
struct RenderStats {
    int drawCalls = 0;
    int meshUploads = 0;
    int batchUploads = 0;   // batches of small meshes rebuilt because a member moved or changed
    int batchedMeshes = 0;  // sub-meshes drawn as part of a batch
    int textureUploads = 0;
    int culled = 0;
};

// One vertex as the GPU reads it: position, normal, uv (floats) and colour (bytes).
struct PackedVertexBytes {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};

// Sub-meshes of meshes this small, with an opaque material, are drawn in batches: their vertices
// moved to world space on the CPU and joined per material, one draw call a batch. A batch is sent
// again only when one of its members moved or changed.
inline constexpr int kBatchVertexLimit = 300;


// Draws the scene and the overlay with OpenGL 3.3 core or OpenGL ES 3.0 into an off-screen frame,
// which the window backend copies to the window and which screenshots read back.
// Needs a current GL context for its whole life.
class RenderDevice {
public:
    // `frameSamples`: samples a pixel (as many as the driver offers); 0 picks 4 on a GPU and 1 on a
    // software rasterizer.
    explicit RenderDevice(int frameSamples = 0);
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
    // Makes the picture's texture now, as its first drawing would.
    void UploadTexture(const TexturePtr& texture) { TextureFor(texture); }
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
        Bounds bounds;  // local, from the checked positions
        bool valid = false;
        bool uploaded = false;  // has buffers holding this version
        std::uint64_t generation = 0;
    };
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
    };
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lit = -1, glossiness = -1;
        GLint lightDirection = -1, lightColor = -1, ambient = -1, mainTex = -1, cameraPosition = -1;
        GLint wrap = -1, toneMapped = -1, exposure = -1;
    };
    struct TransparentDraw {
        float distance;
        const Matrix4x4* model;
        const GpuMesh* mesh;
        std::size_t subMesh;
        const Material* material;
    };
    struct BatchMember {
        const Mesh* mesh;             // read while rebuilding, within the frame
        std::uint64_t meshGeneration;  // which mesh, even if a new one takes a freed one's address
        std::uint64_t version;
        Matrix4x4 model;
        std::size_t subMesh;
        bool operator==(const BatchMember& o) const {
            return meshGeneration == o.meshGeneration && version == o.version && subMesh == o.subMesh && model == o.model;
        }
    };
    struct Batch {
        const Material* material = nullptr;
        std::vector<BatchMember> members, previous;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        std::size_t vertexBytes = 0, indexBytes = 0;
        GLsizei indexCount = 0;
    };

    // Checks a mesh (once per version) without giving it buffers of its own.
    const GpuMesh* Inspect(const MeshPtr& mesh, const std::string& owner);
    void AddToBatch(const Material* material, const Mesh& mesh, const GpuMesh& gpu, const Matrix4x4& model,
                    std::size_t subMesh);
    void DrawBatches();
    void Rebuild(Batch& batch);

    bool MakeProgram(Program& program, const char* vertexSource, const char* fragmentSource, const char* what);
    void MakeFrameBuffer();
    bool MakeDrawBuffer(int samples);
    GLuint ShownFrame() const { return samples_ > 1 ? shownBuffer_ : frameBuffer_; }
    const GpuMesh* Upload(const MeshPtr& mesh, const std::string& owner);
    GLuint TextureFor(const TexturePtr& texture);
    void DrawCamera(const Camera& camera, const RenderSystem& scene);
    void DrawParticles(const Camera& camera, const RenderSystem& scene, const Matrix4x4& viewProjection);
    // Soft discs on the light's shadow ground under the objects that cast shadows.
    void DrawContactShadows(const Light& light, const RenderSystem& scene, const Matrix4x4& viewProjection);
    void DrawOverlay(const OverlayDrawList& overlay);
    void SetMaterial(const Material* material);
    void DrawSubMesh(const GpuMesh& mesh, std::size_t subMesh);
    void ForgetDeadResources();

    std::string error_;
    int width_ = 0, height_ = 0;
    // Drawn into with several samples a pixel (smooth edges), then resolved into the shown frame of the
    // same format: OpenGL ES resolves only between equal formats, and the window's may lack alpha.
    GLuint frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    GLuint shownBuffer_ = 0, shownColor_ = 0;
    int requestedSamples_ = 0, samples_ = 1;
    Program lit_, sprite_;
    GLuint whiteTexture_ = 0, discTexture_ = 0;
    GLuint spriteVao_ = 0, spriteBuffer_ = 0;
    std::size_t spriteBufferBytes_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<TransparentDraw> transparent_;
    std::vector<Batch> batches_;
    std::size_t batchesInUse_ = 0;
    std::vector<std::uint32_t> batchIndices_;
    int cullState_ = -1;  // -1 unknown, 0 off, 1 on
    std::uint64_t meshGenerations_ = 0;
    std::vector<PackedVertexBytes> batchVertices_;
    struct SpriteVertex {
        Vector3 position;
        Vector2 uv;
        Color color;
    };
    void DrawSprites(GLuint texture, const Matrix4x4& viewProjection);
    std::vector<SpriteVertex> spriteVertices_;
    std::vector<std::uint8_t> uploadScratch_;
    const Material* boundMaterial_ = nullptr;
    bool softLook_ = false;  // the camera being drawn asks for the soft look
    GLuint boundTexture_ = 0;
    std::uint64_t framesDrawn_ = 0;
    RenderStats stats_;
};

}  // namespace engine
