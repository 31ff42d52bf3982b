/*
 * Keeps one GL texture for each picture drawn, keyed by the picture's address and checked against
 * a weak reference and a version number. TextureFor uploads when the version differs from the
 * recorded one, Bind skips binds that would change nothing, and ForgetDead frees entries whose
 * picture is gone. MakeBuiltIns has to run first, because white_ is the fallback for a missing
 * picture.
 */
#include "render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "render/PackedVertex.h"

namespace engine {
namespace {

// Creates a texture when `id` is 0 and otherwise refills the existing one under the same name.
// Leaves it bound.
void MakeTexture(GLuint& id, int width, int height, const std::uint8_t* rgba, bool linear, bool repeat) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // The mipmapped filter needs the full chain of levels, without which the texture would count
    // as incomplete; GL_NEAREST reads level 0 alone.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
}

// White, opaque to 0.6 of the radius and fading to nothing at the rim.
std::vector<std::uint8_t> SoftDisc(int size) {
    std::vector<std::uint8_t> disc(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres mapped to -1..1: for size 32, x = 0 gives -0.96875 and x = 31 gives
            // 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &disc[static_cast<std::size_t>((y * size + x) * 4)];
            // Transparent pixels are white too, so linear filtering brings no dark fringe to the
            // rim.
            p[0] = p[1] = p[2] = 255;
            // At r = 0.8 the fade is (0.8 - 0.6) / 0.4 = 0.5, so half opaque; the corners, beyond
            // r = 1, are clamped to 0.
            p[3] = ToByte(1.0f - std::clamp((r - 0.6f) / 0.4f, 0.0f, 1.0f));
        }
    }
    return disc;
}

}  // namespace

TextureCache::~TextureCache() {
    // GL ignores the name 0, so entries that never got a texture need no check.
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &disc_);
}

void TextureCache::MakeBuiltIns() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    MakeTexture(white_, 1, 1, white, false, true);
    constexpr int kDisc = 32;
    MakeTexture(disc_, kDisc, kDisc, SoftDisc(kDisc).data(), true, false);
}

GLuint TextureCache::TextureFor(const TexturePtr& texture) {
    if (!texture) return white_;
    GpuTexture& gpu = textures_[texture.get()];
    // As with meshes, a freed picture's address can come back for a new one.
    if (gpu.owner.lock() != texture) {
        gpu.owner = texture;
        gpu.version = 0;
    }
    if (gpu.version == texture->version) return gpu.id ? gpu.id : white_;
    // Recorded before the size check, so a picture that fails it is not logged again on every
    // frame.
    gpu.version = texture->version;
    // Four bytes a pixel: 64x32 expects 8192. Clamping at 0 keeps a negative size from turning
    // into a huge unsigned number.
    const std::size_t expected = static_cast<std::size_t>(std::max(texture->width, 0)) *
                                 static_cast<std::size_t>(std::max(texture->height, 0)) * 4;
    if (texture->width <= 0 || texture->height <= 0 || texture->pixels.size() != expected) {
        Log::Error("The texture '{}' cannot be drawn: {}x{} with {} bytes of pixels (expected {})",
                   texture->name, texture->width, texture->height, texture->pixels.size(), expected);
        return white_;
    }
    ++stats_.textureUploads;
    MakeTexture(gpu.id, texture->width, texture->height, texture->pixels.data(), texture->filterLinear,
                texture->repeat);
    bound_ = 0;
    return gpu.id;
}

void TextureCache::Bind(GLuint id) {
    if (id == bound_) return;
    glBindTexture(GL_TEXTURE_2D, id);
    bound_ = id;
}

void TextureCache::ForgetDead() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
