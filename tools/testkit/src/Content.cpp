#include "testkit/Content.h"

#include "engine/content/ContentFolders.h"
#include "engine/content/ContentLibrary.h"

namespace testkit {

namespace {
// The build tree's share/lather, found from the test program as the game finds it.
const engine::ContentFolders& BuildTreeFolders() {
    static const engine::ContentFolders folders = engine::FindContentFolders(engine::ExecutablePath());
    return folders;
}
}  // namespace

std::filesystem::path ShippedContentDir() {
    return BuildTreeFolders().content;
}
std::filesystem::path GeneratedAssetsDir() {
    return BuildTreeFolders().generated;
}

bool UseContent(Harness& harness, const std::filesystem::path& contentDir) {
    engine::ContentLibrary& library = harness.runtime().Service<engine::ContentLibrary>();
    library.Configure(contentDir, {GeneratedAssetsDir()});
    return library.Install(harness.runtime());
}

}  // namespace testkit
