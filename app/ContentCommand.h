#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace lather {

// Where the game's content and the generated assets are.
struct ContentPaths {
    std::filesystem::path content;
    std::filesystem::path generated;
};

// `lather content check [--content DIR] [--assets DIR]...`: checks every scene, template and asset
// and lists every problem, one a line. Returns 0 when there is none, 1 when there are, 2 for bad
// arguments or when no content folder is known. `args` are the words after "content".
// `builtInCode` tells the scenes the game builds in code (they need no scene file).
int RunContentCommand(const std::vector<std::string>& args, const ContentPaths& defaults, std::ostream& out,
                      std::ostream& err,
                      const std::function<bool(const std::string&)>& builtInCode = nullptr);

}  // namespace lather
