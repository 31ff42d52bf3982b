#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace lather {

// Where the game's content and the generated assets are.
struct ContentPaths {
    std::filesystem::path content;
    std::filesystem::path generated;
};

// The folders the build put next to the game, or those named by LATHER_CONTENT_DIR and
// LATHER_GENERATED_DIR.
ContentPaths DefaultContentPaths();

// `lather content check [--content DIR] [--assets DIR]...`: checks every scene, template and asset
// and lists every problem, one a line. Returns 0 when there is none, 1 when there are, 2 for bad
// arguments. `args` are the words after "content".
int RunContentCommand(const std::vector<std::string>& args, const ContentPaths& defaults, std::ostream& out,
                      std::ostream& err);

}  // namespace lather
