/*
 * Writes a Texture's RGBA bytes to a PNG file and reads picture files back into one through stb.
 * Both report failure by return value and fill `error` when the caller gave one.
 */
#include "engine/render/PngFile.h"

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

bool WritePng(const Texture& picture, const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Negative sizes count as zero here, so they cannot turn into huge unsigned values.
    const std::size_t expected = static_cast<std::size_t>(std::max(picture.width, 0)) *
                                 static_cast<std::size_t>(std::max(picture.height, 0)) * 4;
    // stb is given no buffer length and reads width x height x 4 bytes, so the size has to match
    // beforehand.
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != expected) {
        return fail(fmt::format("a {}x{} picture needs {} bytes of pixels, not {}", picture.width,
                                picture.height, expected, picture.pixels.size()));
    }
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.pixels.data(),
                        picture.width * 4)) {
        return fail(fmt::format("cannot write the PNG file {}", path));
    }
    return true;
}

TexturePtr ReadPng(const std::string& path, std::string* error) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error) *error = fmt::format("cannot read the picture {}: {}", path, stbi_failure_reason());
        return nullptr;
    }
    auto picture = std::make_shared<Texture>();
    picture->name = path;
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(data,
                           data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // stb owns its buffer, and the pixels have been copied by now.
    stbi_image_free(data);
    return picture;
}

}  // namespace engine
