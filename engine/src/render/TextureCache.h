#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "render/RenderStats.h"

namespace engine {

// The pictures the frames draw, uploaded once per version, and the two built-in ones: plain white
// (what an untextured material samples) and a disc with a soft edge (the default particle and the
// contact shadow). Needs a current GL context for its whole life.
class TextureCache {
public:
    explicit TextureCache(RenderStats& stats) : stats_(stats) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void MakeBuiltIns();
    GLuint white() const { return white_; }
    GLuint disc() const { return disc_; }

    // The picture's texture, uploaded if it changed; white for none or for one that cannot be drawn,
    // which is logged once per version.
    GLuint TextureFor(const TexturePtr& texture);
    // Frees the textures of pictures nobody holds any more.
    void ForgetDead();

    // Binds `id` to unit 0 unless the lit passes know it is bound there already. Uploads bind
    // other textures, so the record is dropped by them and by passes that bind textures directly.
    void Bind(GLuint id);
    void ForgetBinding() { bound_ = 0; }

private:
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        std::uint64_t version = 0;
        GLuint id = 0;
    };

    RenderStats& stats_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GLuint white_ = 0, disc_ = 0;
    GLuint bound_ = 0;
};

}  // namespace engine
