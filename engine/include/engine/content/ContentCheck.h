#pragma once

#include "engine/content/ContentProblem.h"

#include <filesystem>
#include <vector>

namespace engine {

// Reads everything in a content folder (the build list, every scene, every template, every asset
// file) and returns every problem found. Component types must be registered first. It runs on a
// runtime of its own and leaves the current one alone.
ContentProblems CheckContent(const std::filesystem::path& contentDir,
                             const std::vector<std::filesystem::path>& assetRoots = {});

}  // namespace engine
