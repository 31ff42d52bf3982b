/*
 * Draws the scene with OpenGL into an off-screen frame buffer, which can then be copied to the
 * window or read into a Texture. The constructor builds two shader programs and the built-in
 * textures, and `Resize` makes the buffers that `DrawFrame` needs. A frame draws the cameras in
 * turn, then the overlay, resolves multisampling and frees GPU copies whose meshes or textures
 * have died. Within a camera the order is opaque surfaces, contact shadows, see-through surfaces,
 * particles. Several passes share cached GL state and scratch vectors, so a pass that changes GL
 * directly must reset the cache. The GL context must be current throughout, also in the
 * destructor.
 */
#include "render/RenderDevice.h"

#include "core/SystemAllocationsScope.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Shader bodies that GLSL 3.30 core and GLSL ES 3.00 both accept; the version line is added per
// context. Texture rows are stored from the top, so v is flipped to put uv (0, 0) at the bottom-left.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorldPosition;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vWorldPosition = world.xyz;
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Unlit surfaces skip the light sums and show albedo alone. A zero normal stands for a mesh
// without normals: it is lit as if facing the light, with no highlight or rim. Wrap 0.35 gives a
// surface edge-on to the light 0.35 / 1.35, about 0.26, of it. Highlights are added after the
// albedo, so they keep the light's colour. `Shoulder` maps 1.0 to about 0.887 and leaves values up
// to 0.72 unchanged.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorldPosition;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uLit;
uniform float uGlossiness;
uniform float uWrap;
uniform float uToneMapped;
uniform float uExposure;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
// Linear up to the knee, then a soft shoulder that approaches (never reaches) the ceiling, so
// bright faces keep their texture instead of burning out to white.
vec3 Shoulder(vec3 x) {
    const float knee = 0.72;
    const float ceiling = 0.965;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + (ceiling - knee) * (1.0 - exp(-over / (ceiling - knee)));
}
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 light = vec3(1.0);
    vec3 highlight = vec3(0.0);
    if (uLit > 0.5) {
        float len = length(vNormal);
        vec3 n = len > 1e-4 ? vNormal / len : -uLightDirection;
        vec3 toEye = normalize(uCameraPosition - vWorldPosition);
        // Wrapped diffuse: light bleeds a little past the terminator, as through soap or wax.
        float facing = max((dot(n, -uLightDirection) + uWrap) / (1.0 + uWrap), 0.0);
        vec3 ambient = uAmbient;
        if (uToneMapped > 0.5) {
            // Sky above, a darker bounce below.
            ambient *= mix(0.72, 1.12, n.y * 0.5 + 0.5);
        }
        light = ambient + uLightColor * facing;
        if (uGlossiness > 0.0 && len > 1e-4 && facing > 0.0) {
            // Blinn-Phong: the smoother the surface, the smaller and brighter its highlight.
            vec3 halfway = normalize(toEye - uLightDirection);
            float shininess = mix(8.0, 256.0, uGlossiness);
            highlight = uLightColor * (uGlossiness * pow(max(dot(n, halfway), 0.0), shininess));
        }
        if (uToneMapped > 0.5 && len > 1e-4) {
            // A soft sheen at grazing angles, strongest on glossy surfaces.
            float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
            highlight += uAmbient * (rim * (0.08 + 0.3 * uGlossiness));
        }
    }
    vec3 colour = albedo.rgb * light + highlight;
    if (uToneMapped > 0.5 && uLit > 0.5) colour = Shoulder(colour * uExposure);
    fragColor = vec4(colour, albedo.a);
}
)";

// There is no model matrix: positions arrive in world space, or in pixels for the overlay.
// Attribute 1, the normal in the lit layout, is unused.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Texture, tint and vertex colour are multiplied, with no lighting or tone mapping.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUv) * uColor * vColor;
}
)";

using PackedVertex = PackedVertexBytes;
// Eight floats for position, normal and uv make 32 bytes, and four colour bytes make 36. Padding
// or a new field would change the stride.
static_assert(sizeof(PackedVertex) == 36, "the vertex layout below assumes 36 bytes");

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Decides whether a surface goes to the sorted, blended pass or is drawn as opaque.
bool IsTransparent(const Material& m) { return m.transparent || m.renderQueue >= 3000; }

// The six planes of the view volume, each (normal, distance) with the inside positive.
struct Frustum {
    Vector4 planes[6];
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each inequality
    // is a sum or difference of two matrix rows. glm indexes by column first, hence
    // `m[column][row]`. The planes stay unnormalized, which is enough for a test of sign.
    explicit Frustum(const Matrix4x4& m) {
        const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vector4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = row3 + row0;
        planes[1] = row3 - row0;
        planes[2] = row3 + row1;
        planes[3] = row3 - row1;
        planes[4] = row3 + row2;
        planes[5] = row3 - row2;
    }
    bool Outside(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            // The second term is the box's reach towards the plane. With normal (1, 0, 0),
            // distance 5 and extents 1, a centre at x = -7 gives -1 and is outside, while -5.5
            // gives 0.5 and is not. A box beyond a corner of the volume may pass, at the cost of a
            // needless draw.
            if (glm::dot(n, b.center) + glm::dot(glm::abs(n), b.extents) + p.w < 0) return true;
        }
        return false;
    }
};

// Creates the texture when `id` is 0 and otherwise replaces its contents under the same name. It
// leaves the texture bound, so a caller that tracks bindings must account for that.
void MakeTexture(GLuint& id, int width, int height, const std::uint8_t* rgba, bool linear, bool repeat) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // The minifying filter chosen for linear textures reads mipmaps; without them the texture
    // would be incomplete.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
}

// Binds a vertex array of packed vertices with its two buffers, making all three on first use.
void BindVertexArray(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer) {
    // The index buffer binding is stored in the vertex array, but the GL_ARRAY_BUFFER binding is
    // not, so it has to be bound again before an upload.
    if (vao) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        return;
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE turns the bytes 0 to 255 into 0.0 to 1.0 for the shader.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
}

}  // namespace

// If a program fails to build, `error_` holds the reason and the textures and sprite buffers are
// not made.
RenderDevice::RenderDevice(int frameSamples) : requestedSamples_(frameSamples) {
    SystemAllocationsScope driverAllocations;  // the driver's shader compiler keeps what it likes
    if (!MakeProgram(lit_, kLitVertex, kLitFragment, "lit") ||
        !MakeProgram(sprite_, kSpriteVertex, kSpriteFragment, "sprite")) {
        return;
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in where a material has no usable texture: multiplying by white leaves its colour
    // unchanged.
    MakeTexture(whiteTexture_, 1, 1, white, false, true);
    // The default particle: a disc with a soft edge.
    constexpr int kDisc = 32;
    std::vector<std::uint8_t> disc(kDisc * kDisc * 4);
    for (int y = 0; y < kDisc; ++y) {
        for (int x = 0; x < kDisc; ++x) {
            // Texel centres are mapped to -1..1, so column 0 gives -0.96875 and the disc is
            // symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &disc[static_cast<std::size_t>((y * kDisc + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            // Opaque out to radius 0.6, then a linear fall to nothing at 1; radius 0.8 has about
            // half the alpha.
            p[3] = ToByte(1.0f - std::clamp((r - 0.6f) / 0.4f, 0.0f, 1.0f));
        }
    }
    MakeTexture(discTexture_, kDisc, kDisc, disc.data(), true, false);

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteBuffer_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    const GLsizei stride = sizeof(SpriteVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    // Location 1 is left disabled, as the sprite shader does not declare it. Colours are floats
    // here, not packed bytes.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

// Names still at 0 are ignored by the GL delete calls, which covers a device whose construction
// stopped early and meshes that were inspected but not uploaded.
RenderDevice::~RenderDevice() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &discTexture_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteBuffer_);
    for (Batch& b : batches_) {
        if (!b.vao) continue;
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vertexBuffer);
        glDeleteBuffers(1, &b.indexBuffer);
    }
    if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (shownBuffer_) glDeleteFramebuffers(1, &shownBuffer_);
    if (shownColor_) glDeleteRenderbuffers(1, &shownColor_);
    if (lit_.id) glDeleteProgram(lit_.id);
    if (sprite_.id) glDeleteProgram(sprite_.id);
}

const char* RenderDevice::glVersion() const { return reinterpret_cast<const char*>(glGetString(GL_VERSION)); }

// Compiles and links one program and stores its uniform locations. On failure `error_` says which
// stage failed and false is returned. A program that fails to link keeps its id, which the
// destructor deletes.
bool RenderDevice::MakeProgram(Program& program, const char* vertexSource, const char* fragmentSource,
                               const char* what) {
    // ES 3.0 guarantees highp in fragment shaders too; positions and uvs keep their full precision.
    const char* header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    auto compile = [&](GLenum kind, const char* body) -> GLuint {
        GLuint shader = glCreateShader(kind);
        // The header goes in as a separate first string, because the version directive must
        // precede other code.
        const char* sources[] = {header, body};
        glShaderSource(shader, 2, sources, nullptr);
        glCompileShader(shader);
        GLint done = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
        if (!done) {
            char log[2048] = {};
            glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            error_ = fmt::format("the {} {} shader does not compile: {}", what,
                                 kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program.id = glCreateProgram();
    glAttachShader(program.id, vs);
    glAttachShader(program.id, fs);
    glLinkProgram(program.id);
    // Attached shaders are only marked for deletion here and disappear with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
        error_ = fmt::format("the {} shaders do not link: {}", what, log);
        return false;
    }
    // A name the shader lacks gives -1, and GL ignores uniform calls to that location. This lets
    // the sprite program share the lit program's struct.
    auto at = [&](const char* name) { return glGetUniformLocation(program.id, name); };
    program.model = at("uModel");
    program.viewProjection = at("uViewProjection");
    program.normalMatrix = at("uNormalMatrix");
    program.color = at("uColor");
    program.lit = at("uLit");
    program.glossiness = at("uGlossiness");
    program.wrap = at("uWrap");
    program.toneMapped = at("uToneMapped");
    program.exposure = at("uExposure");
    program.cameraPosition = at("uCameraPosition");
    program.lightDirection = at("uLightDirection");
    program.lightColor = at("uLightColor");
    program.ambient = at("uAmbient");
    program.mainTex = at("uMainTex");
    glUseProgram(program.id);
    // The sampler reads texture unit 0, the unit that `DrawCamera` makes active.
    glUniform1i(program.mainTex, 0);
    glUseProgram(0);
    return true;
}

// Sizes below 1 are raised to 1, as a minimized window can report zero. An unchanged size returns
// early, so calling this often costs little.
void RenderDevice::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_ && frameBuffer_) return;
    width_ = width;
    height_ = height;
    MakeFrameBuffer();
}

// Reuses the three GL names and gives them new storage, so it serves both for resizing and for a
// retry with fewer samples. Returns whether the driver accepts the combination.
bool RenderDevice::MakeDrawBuffer(int samples) {
    if (!frameBuffer_) glGenFramebuffers(1, &frameBuffer_);
    if (!colorBuffer_) glGenRenderbuffers(1, &colorBuffer_);
    if (!depthBuffer_) glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    // Zero samples asks GL for ordinary single-sample storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void RenderDevice::MakeFrameBuffer() {
    int wanted = requestedSamples_;
    // Zero or less means choose here: 1 sample on software renderers, recognised by name, where
    // extra samples cost processor time, and 4 elsewhere.
    if (wanted <= 0) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string name = renderer ? renderer : "";
        const bool software = name.find("llvmpipe") != std::string::npos ||
                              name.find("softpipe") != std::string::npos ||
                              name.find("SwiftShader") != std::string::npos ||
                              name.find("Software") != std::string::npos;
        wanted = software ? 1 : 4;
    }
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for more samples than the driver supports would be a GL error, so the count is
    // limited to its maximum.
    samples_ = std::clamp(wanted, 1, std::max(1, static_cast<int>(maxSamples)));
    // A driver that cannot draw with several samples still draws, with hard edges.
    if (samples_ > 1 && !MakeDrawBuffer(samples_)) samples_ = 1;
    if (samples_ == 1 && !MakeDrawBuffer(1)) {
        error_ = fmt::format("the {}x{} frame buffer is incomplete", width_, height_);
        return;
    }
    // With one sample the drawn buffer can be read directly, and no second one is needed.
    if (samples_ == 1) return;
    // A multisampled buffer cannot be read by `glReadPixels`, so `DrawFrame` resolves it into this
    // one. Colour is enough, because depth is not needed once drawing is done.
    if (!shownBuffer_) glGenFramebuffers(1, &shownBuffer_);
    if (!shownColor_) glGenRenderbuffers(1, &shownColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, shownColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, shownBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, shownColor_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error_ = fmt::format("the {}x{} frame buffer is incomplete (status 0x{:x})", width_, height_, status);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Checks a mesh and measures its bounds without sending it to the GPU. Returns null for a mesh
// that cannot be drawn. `AddToBatch` relies on the generation and version kept here to notice
// changes.
const RenderDevice::GpuMesh* RenderDevice::Inspect(const MeshPtr& meshPtr, const std::string& owner) {
    const Mesh& mesh = *meshPtr;
    GpuMesh& gpu = meshes_[&mesh];
    // A freed mesh's address can come back for a new one: only the same live mesh may reuse buffers.
    if (gpu.owner.lock() != meshPtr) {
        gpu.owner = meshPtr;
        gpu.version = 0;
        // The new generation tells batches that this is another mesh, even if its address and
        // version equal the old one's.
        gpu.generation = ++meshGenerations_;
    }
    if (gpu.version == mesh.version()) return gpu.valid ? &gpu : nullptr;
    // Recorded before the check, so a broken mesh is logged once per version and not in every
    // frame.
    gpu.version = mesh.version();
    std::string why;
    gpu.valid = mesh.IsValid(&why);
    if (!gpu.valid) {
        Log::Error("The mesh '{}' of '{}' cannot be drawn: {}", mesh.name, owner, why);
        return nullptr;
    }
    // The contents changed, so the next `Upload` must send them again. The old buffers stay and
    // are reused.
    gpu.uploaded = false;
    gpu.bounds = mesh.bounds();
    // Measured from the vertices themselves, so culling does not depend on the mesh's stored
    // bounds when there are vertices.
    if (!mesh.vertices.empty()) {
        Vector3 lo = mesh.vertices[0], hi = mesh.vertices[0];
        for (const Vector3& p : mesh.vertices) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        gpu.bounds = Bounds::FromMinMax(lo, hi);
    }
    return &gpu;
}

// Makes sure the mesh has current buffers of its own. Needed for large meshes and see-through
// ones; small opaque meshes are copied into batches instead.
const RenderDevice::GpuMesh* RenderDevice::Upload(const MeshPtr& meshPtr, const std::string& owner) {
    const GpuMesh* inspected = Inspect(meshPtr, owner);
    // Covers both an undrawable mesh and one whose buffers are already current.
    if (!inspected || inspected->uploaded) return inspected;
    const Mesh& mesh = *meshPtr;
    GpuMesh& gpu = meshes_[&mesh];
    gpu.uploaded = true;
    ++stats_.meshUploads;
    BindVertexArray(gpu.vao, gpu.vertexBuffer, gpu.indexBuffer);

    const std::size_t n = mesh.vertices.size();
    const std::size_t vertexBytes = n * sizeof(PackedVertex);
    uploadScratch_.resize(vertexBytes);
    auto* out = reinterpret_cast<PackedVertex*>(uploadScratch_.data());
    for (std::size_t i = 0; i < n; ++i) {
        PackedVertex& v = out[i];
        const Vector3& p = mesh.vertices[i];
        std::memcpy(v.position, &p.x, sizeof v.position);
        // A zero normal is the signal the lit shader takes for a mesh without normals.
        const Vector3 normal = mesh.normals.empty() ? Vector3(0) : mesh.normals[i];
        std::memcpy(v.normal, &normal.x, sizeof v.normal);
        const Vector2 uv = mesh.uv.empty() ? Vector2(0) : mesh.uv[i];
        std::memcpy(v.uv, &uv.x, sizeof v.uv);
        // Colours are used only when there is one per vertex; otherwise the mesh is white, which
        // leaves the material's colour unchanged.
        const Color c = mesh.colors.size() == n ? mesh.colors[i] : Colors::White;
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    // `gpu.vertexBytes` is the buffer's capacity. Storage is reallocated only to grow, so a mesh
    // that shrinks and grows back reuses it.
    if (vertexBytes > gpu.vertexBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), uploadScratch_.data(), GL_DYNAMIC_DRAW);
        gpu.vertexBytes = vertexBytes;
    } else if (vertexBytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), uploadScratch_.data());
    }

    std::size_t indexCount = 0;
    for (const auto& s : mesh.subMeshes) indexCount += s.size();
    const std::size_t indexBytes = indexCount * sizeof(std::uint32_t);
    // The scratch space can be reused because GL has already copied the vertices.
    uploadScratch_.resize(std::max(indexBytes, vertexBytes));
    gpu.subMeshes.clear();
    std::size_t offset = 0;
    for (const auto& s : mesh.subMeshes) {
        if (!s.empty()) std::memcpy(uploadScratch_.data() + offset, s.data(), s.size() * sizeof(std::uint32_t));
        // Offsets are in bytes and counts in indices: sub-meshes of 6 and 3 indices become (0, 6)
        // and (24, 3).
        gpu.subMeshes.emplace_back(offset, static_cast<GLsizei>(s.size()));
        offset += s.size() * sizeof(std::uint32_t);
    }
    if (indexBytes > gpu.indexBytes) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), uploadScratch_.data(),
                     GL_DYNAMIC_DRAW);
        gpu.indexBytes = indexBytes;
    } else if (indexBytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), uploadScratch_.data());
    }
    // Unbound so that a later index buffer binding cannot change this mesh's vertex array.
    glBindVertexArray(0);
    return &gpu;
}

// Returns the GL name for a texture, uploading it when it is new or its version changed. Null or a
// pixel buffer of the wrong size gives the white texture.
GLuint RenderDevice::TextureFor(const TexturePtr& texture) {
    if (!texture) return whiteTexture_;
    GpuTexture& gpu = textures_[texture.get()];
    // As with meshes, a new texture may sit at a dead one's address, so the cached entry counts
    // only for the same live owner.
    if (gpu.owner.lock() != texture) {
        gpu.owner = texture;
        gpu.version = 0;
    }
    if (gpu.version == texture->version) return gpu.id ? gpu.id : whiteTexture_;
    // Set before the size check, so a faulty texture is reported once per version.
    gpu.version = texture->version;
    const std::size_t expected = static_cast<std::size_t>(std::max(texture->width, 0)) *
                                 static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    if (texture->width <= 0 || texture->height <= 0 || texture->pixels.size() != expected) {
        Log::Error("The texture '{}' cannot be drawn: {}x{} with {} bytes of pixels (expected {})", texture->name,
                   texture->width, texture->height, texture->pixels.size(), expected);
        return whiteTexture_;
    }
    ++stats_.textureUploads;
    MakeTexture(gpu.id, texture->width, texture->height, texture->pixels.data(), texture->filterLinear,
                texture->repeat);
    // `MakeTexture` bound this texture behind the cache's back. Zero makes `SetMaterial` bind
    // again.
    boundTexture_ = 0;
    return gpu.id;
}

// Sends a material's values to the lit program, which must be in use. Repeated materials are
// skipped, but null is not, because null also marks the cache as unknown after another pass.
void RenderDevice::SetMaterial(const Material* material) {
    if (material == boundMaterial_ && material) return;
    boundMaterial_ = material;
    // A slot without a material shows in the error colour, so a missing one is seen at once.
    const Color color = material ? material->color() : Color(1, 0, 1, 1);
    glUniform4fv(lit_.color, 1, glm::value_ptr(color));
    const bool lit = !material || material->shader != "Unlit";
    glUniform1f(lit_.lit, lit ? 1.0f : 0.0f);
    glUniform1f(lit_.glossiness, lit && material ? Clamp01(material->GetFloat("_Glossiness", 0.0f)) : 0.0f);
    // Under the soft look, non-metals wrap the light (a material may say how much).
    const float metallic = material ? Clamp01(material->GetFloat("_Metallic", 0.0f)) : 0.0f;
    // Under the soft look a material without `_Wrap` gets 0.35 when fully non-metallic, 0.175 at
    // metallic 0.5 and 0 for pure metal.
    const float wrap = material ? material->GetFloat("_Wrap", softLook_ ? 0.35f * (1.0f - metallic) : 0.0f) : 0.0f;
    glUniform1f(lit_.wrap, lit ? std::clamp(wrap, 0.0f, 1.0f) : 0.0f);
    const GLuint texture = material ? TextureFor(material->mainTexture()) : whiteTexture_;
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    // A `_Cull` of 0 shows both sides; other values, and a missing one, hide back faces. GL is
    // called only when the state changes.
    const int cull = material && material->GetFloat("_Cull", 2.0f) == 0.0f ? 0 : 1;
    if (cull != cullState_) {
        if (cull) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cullState_ = cull;
    }
}

// Draws one range of the index buffer. The caller must have bound the mesh's vertex array, since
// the offset is relative to that buffer.
void RenderDevice::DrawSubMesh(const GpuMesh& mesh, std::size_t subMesh) {
    const auto& [offset, count] = mesh.subMeshes[subMesh];
    if (count == 0) return;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
    ++stats_.drawCalls;
}

void RenderDevice::DrawFrame(const RenderSystem& scene, const OverlayDrawList& overlay) {
    // Reset even when nothing can be drawn, so the figures do not linger from an earlier frame.
    stats_ = {};
    if (!ok()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
    glViewport(0, 0, width_, height_);
    // Clearing depth obeys the depth mask, so writing must be on first.
    glDepthMask(GL_TRUE);
    const std::vector<Camera*> cameras = scene.Cameras();
    // With no camera nothing else would clear the frame, and the overlay would be drawn over the
    // previous picture.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras) DrawCamera(*camera, scene);
    DrawOverlay(overlay);
    if (samples_ > 1) {
        // Averages the samples into the single-sample buffer. A multisample resolve needs equal
        // source and target sizes, which both buffers share.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shownBuffer_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++framesDrawn_;
    // After drawing, when this frame no longer needs the GPU copies.
    ForgetDeadResources();
}

// Sorts the visible sub-meshes three ways: small opaque ones into batches, large opaque ones drawn
// at once, see-through ones put aside for the end. Sub-meshes of one renderer can go different
// ways, since the choice is made per material.
void RenderDevice::DrawCamera(const Camera& camera, const RenderSystem& scene) {
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing: break;
    }
    // Taken from the frame buffer, which can differ in size from the screen that `Camera::aspect`
    // uses.
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const Matrix4x4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    const Frustum frustum(viewProjection);
    const Vector3 eye = camera.transform().position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // a left-handed world seen through a z-flipping view
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    // An earlier camera's particles or the overlay may have changed culling, program and texture
    // directly, so the cached values are set again to match GL.
    cullState_ = 1;
    glUseProgram(lit_.id);
    glActiveTexture(GL_TEXTURE0);
    boundMaterial_ = nullptr;
    boundTexture_ = 0;
    glUniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Light* light = scene.MainLight();
    // Without a light its colour is black, so ambient light alone remains. The direction still has
    // unit length, as the shader uses it.
    const Vector3 lightDirection = light ? glm::normalize(light->direction()) : Vector3(0, 0, 1);
    const Vector3 lightColor = light ? Vector3(light->color) * light->intensity : Vector3(0);
    glUniform3fv(lit_.lightDirection, 1, glm::value_ptr(lightDirection));
    glUniform3fv(lit_.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(lit_.ambient, 1, glm::value_ptr(Vector3(scene.ambientLight)));
    glUniform3fv(lit_.cameraPosition, 1, glm::value_ptr(eye));
    // Must be set before any material, because `SetMaterial` derives the default wrap from it.
    softLook_ = camera.toneMapped;
    glUniform1f(lit_.toneMapped, camera.toneMapped ? 1.0f : 0.0f);
    glUniform1f(lit_.exposure, std::max(camera.exposure, 0.0f));

    transparent_.clear();
    batchesInUse_ = 0;
    for (const Ref<Renderer>& ref : scene.renderers()) {
        Renderer* renderer = ref.Get();
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        const MeshPtr mesh = renderer->MeshForDrawing();
        if (!mesh || mesh->subMeshes.empty()) continue;
        // Small meshes are transformed on the CPU and merged, so they need the check and bounds
        // but no buffers of their own.
        const bool small = mesh->vertexCount() <= kBatchVertexLimit;
        const GpuMesh* gpu = small ? Inspect(mesh, renderer->gameObject().name())
                                   : Upload(mesh, renderer->gameObject().name());
        if (!gpu) continue;
        const Matrix4x4& model = renderer->transform().localToWorldMatrix();
        const Bounds world = gpu->bounds.Transformed(model);
        if (frustum.Outside(world)) {
            ++stats_.culled;
            continue;
        }
        const auto& materials = renderer->sharedMaterials;
        // Matrices and vertex array are set at the renderer's first directly drawn sub-mesh and
        // hold for its others.
        bool modelSet = false;
        for (std::size_t s = 0; s < mesh->subMeshes.size(); ++s) {
            // Surplus sub-meshes take the last material: with 2 materials, sub-mesh 2 uses index
            // 1. An empty list gives null, shown in the error colour.
            const Material* material =
                materials.empty() ? nullptr : materials[std::min(s, materials.size() - 1)].get();
            if (material && IsTransparent(*material)) {
                // A see-through surface is drawn by itself so it can be sorted, and so even a
                // small mesh needs its own buffers.
                if (small) gpu = Upload(mesh, renderer->gameObject().name());
                transparent_.push_back({glm::length(world.center - eye), &model, gpu, s, material});
                continue;
            }
            if (small) {
                AddToBatch(material, *mesh, *gpu, model, s);
                continue;
            }
            if (!modelSet) {
                glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(model));
                // The inverse transpose keeps normals perpendicular under uneven scale: scaling x
                // by 2 scales the normal's x by 0.5. The shader restores the length.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
                glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                glBindVertexArray(gpu->vao);
                modelSet = true;
            }
            SetMaterial(material);
            DrawSubMesh(*gpu, s);
        }
    }
    // Opaque depth must be complete before the blended passes test against it.
    DrawBatches();
    if (light && light->shadowStrength > 0) DrawContactShadows(*light, scene, viewProjection);

    // See-through surfaces last, farthest first, over what is already there.
    if (!transparent_.empty()) {
        // Stable, so surfaces at equal distance keep their order from frame to frame and do not
        // flicker.
        std::stable_sort(transparent_.begin(), transparent_.end(),
                         [](const TransparentDraw& a, const TransparentDraw& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Still tested against depth but not written, so one see-through surface does not cut away
        // another that crosses it.
        glDepthMask(GL_FALSE);
        const Matrix4x4* lastModel = nullptr;
        for (const TransparentDraw& d : transparent_) {
            // Sub-meshes of one renderer share the same matrix address, so consecutive ones reuse
            // the matrices and vertex array.
            if (d.model != lastModel) {
                glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(*d.model));
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(*d.model)));
                glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
                glBindVertexArray(d.mesh->vao);
                lastModel = d.model;
            }
            SetMaterial(d.material);
            DrawSubMesh(*d.mesh, d.subMesh);
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    DrawParticles(camera, scene, viewProjection);
}

// Lays a soft, dark disc on the ground under each shadow-casting renderer near it. This is an
// approximation from the bounding box, not a projection of the shape. It runs between the opaque
// and see-through passes and has to hand back the state the latter expects.
void RenderDevice::DrawContactShadows(const Light& light, const RenderSystem& scene, const Matrix4x4& viewProjection) {
    const Frustum frustum(viewProjection);
    spriteVertices_.clear();
    // Light along (0.6, -0.8, 0) shifts a shadow by 0.75 per unit of height. When it points less
    // than 0.2 downward the shift is dropped, since the division would throw the disc far away.
    const Vector3 toward = glm::normalize(light.direction());
    // Where a point above the ground falls along the light, per unit of height.
    const Vector2 slant = toward.y < -0.2f ? Vector2(toward.x, toward.z) / -toward.y : Vector2(0);
    const float fade = std::max(light.shadowFadeHeight, 1e-3f);
    const float ground = light.shadowGround + 0.004f;  // just above, so the ground never hides it
    for (const Ref<Renderer>& ref : scene.renderers()) {
        Renderer* renderer = ref.Get();
        if (!renderer || !renderer->castShadows || !renderer->isActiveAndEnabled()) continue;
        // The first material speaks for the whole object; without one, or with an unlit one, there
        // is no shadow.
        const Material* material = renderer->sharedMaterial().get();
        if (!material || material->shader == "Unlit") continue;
        // A see-through dish still shades the table under it, as lightly as it lets light through.
        const float opacity = IsTransparent(*material) ? std::clamp(material->color().a, 0.0f, 1.0f) : 1.0f;
        if (opacity <= 0) continue;
        const MeshPtr mesh = renderer->MeshForDrawing();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const Bounds world = mesh->bounds().Transformed(renderer->transform().localToWorldMatrix());
        // Measured from the lowest point of the box. Objects sunk more than 0.05 into the ground,
        // or above the fade height, are skipped.
        const float height = world.min().y - light.shadowGround;
        if (height < -0.05f || height > fade) continue;
        // Strength 0.5, fade height 2 and an opaque object 0.5 up give 0.5 x (1 - 0.25) = 0.375.
        const float alpha = opacity * light.shadowStrength * (1.0f - std::max(height, 0.0f) / fade);
        // Spread with height, as a soft light's shadow does; the disc's soft rim shows past the object.
        const Vector2 half = Vector2(world.extents.x, world.extents.z) * (1.3f + 0.25f * std::max(height, 0.0f));
        const Vector2 centre = Vector2(world.center.x, world.center.z) + slant * std::max(height, 0.0f);
        // Bounds takes a full size here, hence the doubling. The small thickness keeps the flat
        // box from having zero height.
        const Bounds footprint(Vector3(centre.x, ground, centre.y), Vector3(half.x * 2, 0.01f, half.y * 2));
        if (frustum.Outside(footprint)) continue;
        const Color colour(0.28f, 0.12f, 0.2f, alpha);
        const SpriteVertex corners[4] = {{Vector3(centre.x - half.x, ground, centre.y - half.y), {0, 0}, colour},
                                         {Vector3(centre.x + half.x, ground, centre.y - half.y), {1, 0}, colour},
                                         {Vector3(centre.x + half.x, ground, centre.y + half.y), {1, 1}, colour},
                                         {Vector3(centre.x - half.x, ground, centre.y + half.y), {0, 1}, colour}};
        for (int i : {0, 1, 2, 0, 2, 3}) spriteVertices_.push_back(corners[i]);
    }
    if (spriteVertices_.empty()) return;
    glUseProgram(sprite_.id);
    glUniform4f(sprite_.color, 1, 1, 1, 1);
    glEnable(GL_BLEND);
    // The alpha factors leave the frame's own alpha as it was, so a shadow changes colour alone.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawSprites(discTexture_, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Puts back what the see-through pass relies on: culling as the cache records it, the lit
    // program, and an unknown material and texture, since `DrawSprites` bound its own.
    if (cullState_) glEnable(GL_CULL_FACE);
    glUseProgram(lit_.id);
    boundMaterial_ = nullptr;
    boundTexture_ = 0;
    glActiveTexture(GL_TEXTURE0);
}

// Gathers one sub-mesh under its material. Slots outlive the frame so that their buffers can be
// reused when the same objects come again.
void RenderDevice::AddToBatch(const Material* material, const Mesh& mesh, const GpuMesh& gpu, const Matrix4x4& model,
                              std::size_t subMesh) {
    Batch* batch = nullptr;
    for (std::size_t i = 0; i < batchesInUse_; ++i) {
        if (batches_[i].material == material) {
            batch = &batches_[i];
            break;
        }
    }
    if (!batch) {
        if (batchesInUse_ == batches_.size()) batches_.emplace_back();
        batch = &batches_[batchesInUse_++];
        // `previous` stays what the slot's buffers were last built from, whenever that was.
        batch->members.clear();
        // Forgetting the old contents forces a rebuild when the slot changes hands to another
        // material.
        if (batch->material != material) batch->previous.clear();
        batch->material = material;
    }
    // This record is what `DrawBatches` compares: a moved object, edited mesh or replaced mesh
    // makes it differ, and the batch is rebuilt.
    batch->members.push_back({&mesh, gpu.generation, gpu.version, model, subMesh});
    ++stats_.batchedMeshes;
}

// Merges the members into one vertex and one index buffer in world space, trading CPU work for
// fewer draw calls. A batch of objects that stand still pays this once.
void RenderDevice::Rebuild(Batch& batch) {
    ++stats_.batchUploads;
    batchVertices_.clear();
    batchIndices_.clear();
    for (const BatchMember& m : batch.members) {
        const Mesh& mesh = *m.mesh;
        // Indices count from their own mesh's first vertex. After a member with 4 vertices, the
        // next one's 0, 1, 2 become 4, 5, 6.
        const auto base = static_cast<std::uint32_t>(batchVertices_.size());
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.model)));
        // The mesh's vertices are copied whole even for one sub-mesh, so that its indices stay
        // valid.
        const std::size_t n = mesh.vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            PackedVertex v;
            const Vector3 p = Vector3(m.model * Vector4(mesh.vertices[i], 1.0f));
            std::memcpy(v.position, &p.x, sizeof v.position);
            const Vector3 normal = mesh.normals.empty() ? Vector3(0) : normalMatrix * mesh.normals[i];
            std::memcpy(v.normal, &normal.x, sizeof v.normal);
            const Vector2 uv = mesh.uv.empty() ? Vector2(0) : mesh.uv[i];
            std::memcpy(v.uv, &uv.x, sizeof v.uv);
            const Color c = mesh.colors.size() == n ? mesh.colors[i] : Colors::White;
            v.color[0] = ToByte(c.r);
            v.color[1] = ToByte(c.g);
            v.color[2] = ToByte(c.b);
            v.color[3] = ToByte(c.a);
            batchVertices_.push_back(v);
        }
        for (std::uint32_t index : mesh.subMeshes[m.subMesh]) batchIndices_.push_back(base + index);
    }
    BindVertexArray(batch.vao, batch.vertexBuffer, batch.indexBuffer);
    const std::size_t vertexBytes = batchVertices_.size() * sizeof(PackedVertex);
    const std::size_t indexBytes = batchIndices_.size() * sizeof(std::uint32_t);
    if (vertexBytes > batch.vertexBytes) {
        // Grows by at least half to avoid reallocating for every added object: capacity 1000 and
        // need 1100 give 1500. The data follows in a separate call because the buffer may be
        // larger than it.
        batch.vertexBytes = std::max(vertexBytes, batch.vertexBytes * 3 / 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (vertexBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), batchVertices_.data());
    if (indexBytes > batch.indexBytes) {
        batch.indexBytes = std::max(indexBytes, batch.indexBytes * 3 / 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    if (indexBytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), batchIndices_.data());
    batch.indexCount = static_cast<GLsizei>(batchIndices_.size());
    // Remembers what the buffers now hold, so an identical list next time skips this work.
    batch.previous = batch.members;
}

void RenderDevice::DrawBatches() {
    if (batchesInUse_ == 0) return;
    // Batched vertices are already in world space.
    const Matrix4x4 identity(1);
    const glm::mat3 identity3(1);
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
    for (std::size_t i = 0; i < batchesInUse_; ++i) {
        Batch& batch = batches_[i];
        // The order of members counts too, because they are compared as a list. A slot without a
        // vertex array has not been built yet.
        if (batch.members != batch.previous || !batch.vao) Rebuild(batch);
        if (batch.indexCount == 0) continue;
        SetMaterial(batch.material);
        glBindVertexArray(batch.vao);
        glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

// Uploads `spriteVertices_` and draws it in a single call. The sprite program, blending and depth
// state are the caller's job. The texture is bound without telling `boundTexture_`, so a lit pass
// afterwards must reset that.
void RenderDevice::DrawSprites(GLuint texture, const Matrix4x4& viewProjection) {
    if (spriteVertices_.empty()) return;
    glUniformMatrix4fv(sprite_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    const std::size_t bytes = spriteVertices_.size() * sizeof(SpriteVertex);
    if (bytes > spriteBufferBytes_) {
        // At least doubles, so a growing effect settles quickly on a buffer that fits.
        spriteBufferBytes_ = std::max(bytes, spriteBufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteBufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteVertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices_.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

// Turns each particle into a square facing the camera. Effects are drawn in registration-list
// order and unsorted. Depth testing is still on from `DrawCamera`, so solid objects hide particles
// behind them.
void RenderDevice::DrawParticles(const Camera& camera, const RenderSystem& scene, const Matrix4x4& viewProjection) {
    bool started = false;
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    for (const Ref<ParticleSystem>& ref : scene.particleSystems()) {
        const ParticleSystem* effect = ref.Get();
        if (!effect || !effect->isActiveAndEnabled() || effect->particles().empty()) continue;
        // The state is switched at the first effect with something to show, so a scene without
        // particles pays nothing.
        if (!started) {
            glUseProgram(sprite_.id);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            started = true;
        }
        const Material* material = effect->material.get();
        const Color tint = material ? material->color() : Colors::White;
        glUniform4fv(sprite_.color, 1, glm::value_ptr(tint));
        const TexturePtr picture = material ? material->mainTexture() : nullptr;
        // Without a picture the soft disc is used, not the white texture, which would show as a
        // hard square.
        const GLuint texture = picture ? TextureFor(picture) : discTexture_;
        spriteVertices_.clear();
        for (const Particle& p : effect->particles()) {
            const Vector3 centre = effect->WorldPosition(p);
            const float half = effect->CurrentSize(p) * 0.5f;
            const Color color = effect->CurrentColor(p);
            const float angle = p.rotation * kDeg2Rad;
            const float c = std::cos(angle), s = std::sin(angle);
            // The camera's axes turned by the particle's rotation and scaled to half its size. At
            // 90 degrees r points along up and u along minus right.
            const Vector3 r = (right * c + up * s) * half;
            const Vector3 u = (up * c - right * s) * half;
            const SpriteVertex bl{centre - r - u, {0, 0}, color};
            const SpriteVertex br{centre + r - u, {1, 0}, color};
            const SpriteVertex tr{centre + r + u, {1, 1}, color};
            const SpriteVertex tl{centre - r + u, {0, 1}, color};
            spriteVertices_.insert(spriteVertices_.end(), {bl, br, tr, bl, tr, tl});
        }
        DrawSprites(texture, viewProjection);
    }
    // A following camera must be able to clear and write depth. The other states are set again by
    // whichever pass comes next.
    if (started) glDepthMask(GL_TRUE);
}

// Draws the interface over the finished scene, batch by batch in list order, so later batches
// cover earlier ones. Depth is ignored, since order alone decides what is on top.
void RenderDevice::DrawOverlay(const OverlayDrawList& overlay) {
    if (overlay.batches().empty()) return;
    glUseProgram(sprite_.id);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniform4f(sprite_.color, 1, 1, 1, 1);
    // One unit is one pixel of the frame, with the origin at the bottom left.
    const Matrix4x4 pixels = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    for (const OverlayBatch& batch : overlay.batches()) {
        spriteVertices_.clear();
        for (const OverlayVertex& v : batch.vertices) spriteVertices_.push_back({Vector3(v.position, 0), v.uv, v.color});
        DrawSprites(TextureFor(batch.texture), pixels);
    }
    glEnable(GL_DEPTH_TEST);
}

// Copies the frame pixel for pixel from the bottom-left corner, without scaling, so a window of
// another size is not filled to fit.
void RenderDevice::BlitToWindow() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ShownFrame());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Copies the last frame into `out`, reusing its storage. Returns false and leaves `out` untouched
// when there is no usable frame.
bool RenderDevice::ReadFrame(Texture& out) const {
    if (!hasFrame() || !ok()) return false;
    out.width = width_;
    out.height = height_;
    out.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    std::vector<std::uint8_t> bottomUp(out.pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ShownFrame());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // GL delivers the bottom row first, while textures store the top row first. With height 3,
        // row 0 comes from row 2.
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row);
    }
    // What was drawn is opaque on screen, whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // Lets `TextureFor` see that the pixels changed if this texture is itself drawn.
    ++out.version;
    return true;
}

// The caches hold weak references, so they do not keep meshes or textures alive. This is where the
// GL side of the dead ones is released; batch buffers stay for reuse until the destructor.
void RenderDevice::ForgetDeadResources() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            // `erase` returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
