#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentProblem.h"

namespace engine {

// Reads everything in a content folder (the build list, every scene, every template, every asset
// file) and returns every problem found. Component types must be registered first. It runs on a
// runtime of its own and leaves the current one alone.
// `builtInCode` tells the scenes the game builds in code: the build list may name them without a file.
ContentProblems CheckContent(const std::filesystem::path& contentDir,
                             const std::vector<std::filesystem::path>& assetRoots = {},
                             const std::function<bool(const std::string& scene)>& builtInCode = nullptr);

}  // namespace engine
