// Fuzz target for scene and template files: any bytes, read as a scene (and, after a line
// "#template", as the template "templates/T.json" it may name), are loaded or refused with problems
// that name their file, never a crash. A scene that loads has no problems; one that does not has some.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

namespace {

#define Require(condition)                                                           \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "scene_json_fuzz: %s does not hold\n", #condition); \
            std::abort();                                                            \
        }                                                                            \
    } while (false)

std::filesystem::path gContent;

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::RegisterEngineTypes();
    engine::Log::SetLevel(engine::LogLevel::Off);
    std::string pattern = (std::filesystem::temp_directory_path() / "scene-json-fuzz-XXXXXX").string();
    Require(mkdtemp(pattern.data()) != nullptr);
    gContent = pattern;
    std::filesystem::create_directories(gContent / "scenes");
    std::filesystem::create_directories(gContent / "templates");
    WriteText(gContent / "build.json", R"({"scenes": ["Fuzz"]})");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gContent, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n#template\n");
    WriteText(gContent / "scenes/Fuzz.json", input.substr(0, split));
    WriteText(gContent / "templates/T.json", split == std::string::npos ? "" : input.substr(split + 11));

    // A fresh runtime and library each time: the library keeps what it read.
    testkit::Harness harness;
    engine::Runtime& runtime = harness.runtime();
    engine::ContentLibrary& library = runtime.Service<engine::ContentLibrary>();
    library.Configure(gContent);
    Require(library.Install(runtime));
    const bool loaded = runtime.LoadSceneNow("Fuzz");
    Require(loaded == library.problems().empty());
    for (const engine::ContentProblem& problem : library.problems()) {
        Require(!problem.file.empty());
        Require(!problem.message.empty());
    }
    if (loaded) {
        for (int frame = 0; frame < 3; ++frame) harness.Step();
    }
    return 0;
}
