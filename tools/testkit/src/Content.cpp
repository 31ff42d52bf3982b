#include "testkit/Content.h"

#include "engine/content/ContentLibrary.h"

#ifndef LATHER_CONTENT_DIR
#define LATHER_CONTENT_DIR "content"
#endif
#ifndef LATHER_GENERATED_DIR
#define LATHER_GENERATED_DIR "generated"
#endif

namespace testkit {

std::filesystem::path ShippedContentDir() { return LATHER_CONTENT_DIR; }
std::filesystem::path GeneratedAssetsDir() { return LATHER_GENERATED_DIR; }

bool UseContent(Harness& harness, const std::filesystem::path& contentDir) {
    engine::ContentLibrary& library = harness.runtime().Service<engine::ContentLibrary>();
    library.Configure(contentDir, {GeneratedAssetsDir()});
    return library.Install(harness.runtime());
}

}  // namespace testkit
