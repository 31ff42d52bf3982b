/*
 * Finds font files, opens them through SDL_ttf and renders text into RGBA textures. Render is the
 * main path: it resolves the name to a file, takes the font from a cache or opens it, then draws
 * and copies the pixels. A failed start of SDL_ttf is remembered and reported by each Render call.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <utility>

#include "engine/core/Runtime.h"

namespace engine {

namespace {
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
}

struct FontLibrary::Impl {
    bool ready = false;
    std::string initError;
    std::vector<std::string> folders;
    // Keyed by path and pixel size, since an open font has one size. The map owns the fonts until
    // the destructor closes them.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;

    TTF_Font* Open(const std::string& path, int pixelSize, std::string& error) {
        auto key = std::make_pair(path, pixelSize);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        // A failure is not cached, so the next call tries the file again.
        if (!font) {
            error = "cannot open the font " + path + ": " + TTF_GetError();
            return nullptr;
        }
        fonts[key] = font;
        return font;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (TTF_Init() == 0) {
        impl_->ready = true;
    } else {
        impl_->initError = std::string("the font renderer did not start: ") + TTF_GetError();
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, font] : impl_->fonts) TTF_CloseFont(font);
    if (impl_->ready) TTF_Quit();
}

FontLibrary& FontLibrary::Current() {
    return Runtime::Current().Service<FontLibrary>();
}

void FontLibrary::AddSearchPath(const std::string& folder) {
    impl_->folders.push_back(folder);
}

std::string FontLibrary::Resolve(const std::string& fontFile) const {
    namespace fs = std::filesystem;
    if (fontFile.empty()) return {};
    std::error_code ec;
    // An absolute path is taken as it is or not at all; the folders are not searched for it.
    if (fs::path(fontFile).is_absolute()) return fs::is_regular_file(fontFile, ec) ? fontFile : std::string();
    // A font name never climbs out of the font folders.
    if (fontFile.find("..") != std::string::npos) return {};
    std::vector<std::string> folders = impl_->folders;
    // Placed last, so a font in an added folder wins over a system font of the same name.
    folders.push_back(kSystemFontFolder);
    for (const std::string& folder : folders) {
        const fs::path candidate = fs::path(folder) / fontFile;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool FontLibrary::Render(const std::string& fontFile, int pixelSize, const std::string& utf8, int wrapWidth,
                         Align align, Texture& target, std::string& error) {
    if (!impl_->ready) {
        error = impl_->initError;
        return false;
    }
    const std::string path = Resolve(fontFile);
    if (path.empty()) {
        error = "no font file '" + fontFile + "' in the font folders";
        return false;
    }
    TTF_Font* font = impl_->Open(path, std::max(pixelSize, 1), error);
    if (!font) return false;
    // Failures up to here leave the target untouched; from here on it is emptied first and its
    // version raised, so a later failure leaves an empty texture.
    target.pixels.clear();
    target.width = target.height = 0;
    ++target.version;
    // Empty text is a success with a texture of size zero; SDL_ttf would report an error for it.
    if (utf8.empty()) return true;

    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines. The text is drawn white, leaving its colour
    // to whoever draws the texture.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white,
                                                           static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!rendered) {
        error = std::string("cannot render the text: ") + TTF_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        error = std::string("cannot convert the rendered text: ") + SDL_GetError();
        return false;
    }
    target.width = rgba->w;
    target.height = rgba->h;
    target.pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface row may be padded: pitch can exceed width * 4, while the
    // target is tightly packed.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            &target.pixels[static_cast<std::size_t>(y) * rgba->w * 4],
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    target.filterLinear = true;
    target.repeat = false;
    return true;
}

}  // namespace engine
