#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// TrueType fonts by file name and pixel size, opened on first use (SDL2_ttf), and text rendered
// into textures. One per runtime (Runtime::Service).
class FontLibrary {
public:
    enum class Align { Left, Center, Right };

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    static FontLibrary& Current();

    // Folders searched for font files, in order, before the system's fonts.
    void AddSearchPath(const std::string& folder);
    // The folder of the fonts shipped with the game, searched last: where the system has none of
    // that name (no DejaVu installed, or fontconfig finding nothing).
    void SetFallbackFolder(const std::string& folder);
    // The full path of a font file: from the search folders, else the system's font of that file
    // name (through fontconfig, wherever the distribution keeps it), else the fallback folder.
    // Empty when none holds it.
    std::string Resolve(const std::string& fontFile) const;

    // Renders UTF-8 text in white (its coverage in alpha) into `target`, wrapping lines at
    // `wrapWidth` pixels (0: only at line breaks), aligning lines with `align`. An empty text gives
    // an empty texture. False, with `error` saying why, for a missing font or an unrenderable text.
    bool Render(const std::string& fontFile, int pixelSize, const std::string& utf8, int wrapWidth,
                Align align, Texture& target, std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
