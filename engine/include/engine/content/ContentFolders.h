#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where the game's scenes and templates and its generated assets are.
//
// An installed game is <prefix>/bin/lather with <prefix>/share/lather/{content,generated,fonts}; a build
// tree holds the same share/lather beside its executable. Nothing of the machine that built the
// game is compiled in: the folders are looked for from the running executable's folder upward (it
// and its next two parents), and LATHER_CONTENT_DIR / LATHER_GENERATED_DIR, when set, name them
// instead.
struct ContentFolders {
    std::filesystem::path content;
    std::filesystem::path generated;
    // The interface fonts shipped with the game (share/lather/fonts), for systems that have none.
    std::filesystem::path fonts;
    // False when no share/lather was found and the environment names no content folder; `searched`
    // then lists where it was looked for.
    bool found = false;
    std::vector<std::filesystem::path> searched;

    // "no share/lather/content in <a>, <b> or <c> (LATHER_CONTENT_DIR names another folder)".
    std::string NotFoundMessage() const;
};

// The folders for the executable at `executable` (its path, not its folder).
ContentFolders FindContentFolders(const std::filesystem::path& executable);

// The running program's own file: /proc/self/exe, else `argv0` made absolute (searched on PATH
// when it names no folder). Empty when neither tells.
std::filesystem::path ExecutablePath(const char* argv0 = nullptr);

}  // namespace engine
