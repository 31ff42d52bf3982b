/*
 * Turns a font file name and a string into an RGBA texture through SDL_ttf. Render resolves the
 * name to a path, takes the font for that path and pixel size from a cache, draws the text in
 * white and copies the pixels into the caller's texture. The constructor starts SDL_ttf and keeps
 * a failure for Render to report. Look-ups try the search folders in the order they were added,
 * then the system's fonts, then the fallback folder.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

// The system's fonts by file name ("DejaVuSans.ttf"), wherever its distribution keeps them, as
// fontconfig lists them. Where two folders hold a file of that name the first path in byte order wins.
std::map<std::string, std::string> SystemFontFiles() {
    std::map<std::string, std::string> files;
#ifndef __EMSCRIPTEN__
    // This configuration does not become fontconfig's current one, so it belongs to this function
    // and is destroyed below.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return files;
    // An empty pattern matches every font, and the object set limits each result to its file path.
    FcPattern* any = FcPatternCreate();
    FcObjectSet* fileOnly = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = any && fileOnly ? FcFontList(config, any, fileOnly) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        // The string belongs to the pattern, so it is copied before the font set is destroyed.
        const std::string path(reinterpret_cast<const char*>(file));
        const std::string name = std::filesystem::path(path).filename().string();
        // An entry already there is left alone by emplace, and the smaller path then replaces it,
        // so the result does not depend on the order of fontconfig's list.
        auto [it, added] = files.emplace(name, path);
        if (!added && path < it->second) it->second = path;
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (fileOnly) FcObjectSetDestroy(fileOnly);
    if (any) FcPatternDestroy(any);
    FcConfigDestroy(config);
#endif
    return files;
}

}  // namespace

struct FontLibrary::Impl {
    bool ready = false;
    std::string initError;
    std::vector<std::string> folders;
    std::string fallbackFolder;
    // Read from fontconfig on the first look-up that reaches it.
    std::optional<std::map<std::string, std::string>> systemFiles;
    // Owned here and open until the library is destroyed. The size is part of the key because a
    // TTF_Font is opened at one size: the same file at 24 and 48 pixels takes two entries.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;

    // A failure is not cached, so a later call with the same key tries the file again.
    TTF_Font* Open(const std::string& path, int pixelSize, std::string& error) {
        auto key = std::make_pair(path, pixelSize);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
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

void FontLibrary::SetFallbackFolder(const std::string& folder) {
    impl_->fallbackFolder = folder;
}

// Gives an empty string when nothing is found. An absolute path is taken as it stands or fails,
// without a search.
std::string FontLibrary::Resolve(const std::string& fontFile) const {
    namespace fs = std::filesystem;
    if (fontFile.empty()) return {};
    // With an error code, a file check that fails counts as "not a file" instead of throwing.
    std::error_code ec;
    if (fs::path(fontFile).is_absolute()) return fs::is_regular_file(fontFile, ec) ? fontFile : std::string();
    // A font name never climbs out of the font folders.
    if (fontFile.find("..") != std::string::npos) return {};
    const auto inFolder = [&](const std::string& folder) {
        const fs::path candidate = fs::path(folder) / fontFile;
        // Without the test for an empty name, an unset fallback folder would look in the working
        // directory.
        return !folder.empty() && fs::is_regular_file(candidate, ec) ? candidate.string() : std::string();
    };
    for (const std::string& folder : impl_->folders) {
        if (std::string path = inFolder(folder); !path.empty()) return path;
    }
    // The system is listed once, so a font installed later is not seen; one removed since then is
    // caught by the file check below.
    if (!impl_->systemFiles) impl_->systemFiles = SystemFontFiles();
    if (const auto it = impl_->systemFiles->find(fontFile); it != impl_->systemFiles->end()) {
        if (fs::is_regular_file(it->second, ec)) return it->second;
    }
    return inFolder(impl_->fallbackFolder);
}

// When the font cannot be found or opened the target keeps its old picture. After that point it is
// emptied first, so a failed render leaves it at 0 by 0. Empty text succeeds with an empty
// texture.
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
    target.pixels.clear();
    target.width = target.height = 0;
    // Raised for empty text too, since the old pixels are gone either way.
    ++target.version;
    if (utf8.empty()) return true;

    // The alignment is a setting of the cached font, which other texts may share, so it is set
    // before each render.
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white,
                                                           static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!rendered) {
        error = std::string("cannot render the text: ") + TTF_GetError();
        return false;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform, four to a pixel.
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
    // Copied row by row because a surface's pitch may be larger than width * 4, while the target's
    // rows are packed.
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
