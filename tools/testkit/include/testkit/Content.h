#pragma once

#include <filesystem>
#include <string>

#include "testkit/Harness.h"

namespace testkit {

// The game's content folder and the generated assets of this build.
std::filesystem::path ShippedContentDir();
std::filesystem::path GeneratedAssetsDir();

// Gives the harness's runtime the content of `contentDir` (the shipped content by default): its build
// list, and scenes loaded from their files. False, with the problems logged, when the build list is broken.
bool UseContent(Harness& harness, const std::filesystem::path& contentDir = ShippedContentDir());

}  // namespace testkit
