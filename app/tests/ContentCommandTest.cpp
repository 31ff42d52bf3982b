#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "ContentCommand.h"
#include "engine/EngineTypes.h"

namespace {

// A content folder of its own, removed afterwards.
class ContentFolder {
public:
    ContentFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lather-content-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ContentFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((path_ / file).parent_path());
        std::ofstream(path_ / file) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct CommandRun {
    int code;
    std::string out, err;
};

CommandRun Check(const std::vector<std::string>& args, const lather::ContentPaths& paths,
                 const std::function<bool(const std::string&)>& builtInCode = nullptr) {
    std::ostringstream out, err;
    const int code = lather::RunContentCommand(args, paths, out, err, builtInCode);
    return {code, out.str(), err.str()};
}

}  // namespace

TEST(ContentCommand, RefusesBadArgumentsWithExitCodeTwo) {
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"verify"},
                                                       {"check", "--content"},
                                                       {"check", "--assets", ""},
                                                       {"check", "--bogus"},
                                                       {"check", "extra"}};
    for (const auto& args : bad) {
        const CommandRun run = Check(args, {"/nonexistent", ""});
        EXPECT_EQ(run.code, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.err.rfind("lather: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("usage: lather content check"), std::string::npos);
    }
}

TEST(ContentCommand, ListsEveryProblemOneALineAndExitsOneOrPassesWithZero) {
    engine::RegisterEngineTypes();
    ContentFolder folder;
    folder.Write("build.json", R"({"scenes": ["Menu", "Coded"]})");
    folder.Write("scenes/Menu.json", R"({"objects": [{"name": "Camera", "tag": "MainCamera"}]})");
    const lather::ContentPaths paths{folder.path(), ""};

    CommandRun run = Check({"check"}, paths, [](const std::string& scene) { return scene == "Coded"; });
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "content ok: " + folder.path().string() + "\n");

    // Without the game's own scenes the second one has no file.
    run = Check({"check"}, paths);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "build.json: scenes: the scene 'Coded' has no file scenes/Coded.json\n");

    ContentFolder other;
    other.Write("build.json", R"({"scenes": ["Menu"]})");
    other.Write(
        "scenes/Menu.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}, {"name": "B", "active": 1}]})");
    run = Check({"check", "--content", other.path().string()}, paths);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out,
              "scenes/Menu.json: A: components[0]: unknown component type 'Nope'\n"
              "scenes/Menu.json: B: active: expected true or false, got the number 1\n");
    EXPECT_EQ(run.err, "lather: 2 problems in " + other.path().string() + "\n");
}

// About 20,000 levels of children used to overflow the stack of the check itself.
TEST(ContentCommand, ReportsChildrenNestedTooDeepWithoutRunningOutOfStack) {
    engine::RegisterEngineTypes();
    ContentFolder folder;
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < 20000; ++i) scene += R"({"name": "N", "children": [)";
    for (int i = 0; i < 20000; ++i) scene += "]}";
    folder.Write("build.json", R"({"scenes": ["Deep"]})");
    folder.Write("scenes/Deep.json", scene + "]}");
    const CommandRun run = Check({"check"}, {folder.path(), ""});
    EXPECT_EQ(run.code, 1);
    std::string path;
    for (int i = 0; i < 64; ++i) path += i == 0 ? "N" : "/N";
    EXPECT_EQ(run.out, "scenes/Deep.json: " + path + ": children: objects nest more than 64 levels deep\n");
}

TEST(ContentCommand, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"check", "--help"},
                                               {"check", "-h"},
                                               {"check", "--content", "/nonexistent", "--help"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(lather::RunContentCommand(args, {"/nonexistent", ""}, out, err), 0)
            << testing::PrintToString(args);
        EXPECT_NE(out.str().find("usage: lather content check"), std::string::npos);
        EXPECT_EQ(err.str(), "");
    }
}

// Both spellings of a folder option name the same folder.
TEST(ContentCommand, FolderOptionsTakeTheirValueAfterAnEqualsSign) {
    engine::RegisterEngineTypes();
    ContentFolder folder;
    folder.Write("build.json", R"({"scenes": ["Menu"]})");
    folder.Write("scenes/Menu.json", R"({"objects": [{"name": "Camera", "tag": "MainCamera"}]})");
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"check", "--content", folder.path().string()},
                                               {"check", "--content=" + folder.path().string()}}) {
        const CommandRun run = Check(args, {"/nonexistent", ""});
        EXPECT_EQ(run.out, "content ok: " + folder.path().string() + "\n") << run.err;
    }
    EXPECT_EQ(Check({"check", "--content="}, {"/nonexistent", ""}).code, 2);
}

// The check follows the game's rule for files: a path inside the content folder, read through any
// symlink, so a scenes folder or a template linked from elsewhere is checked as the game loads it.
TEST(ContentCommand, FollowsSymlinksAsTheGameDoes) {
    engine::RegisterEngineTypes();
    ContentFolder elsewhere, folder;
    elsewhere.Write(
        "scenes/Menu.json",
        R"({"objects": [{"name": "Camera", "tag": "MainCamera"}, {"template": "templates/T.json"}]})");
    elsewhere.Write("shared/T.json", R"({"name": "T"})");
    folder.Write("build.json", R"({"scenes": ["Menu"]})");
    std::filesystem::create_directory_symlink(elsewhere.path() / "scenes", folder.path() / "scenes");
    std::filesystem::create_directories(folder.path() / "templates");
    std::filesystem::create_symlink(elsewhere.path() / "shared/T.json", folder.path() / "templates/T.json");
    const CommandRun run = Check({"check"}, {folder.path(), ""});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out, "content ok: " + folder.path().string() + "\n");
}

// Assets the game would read wrongly, where no scene uses them yet: every mesh of a file of several,
// and WAV headers that do not match the file.
TEST(ContentCommand, ReadsMeshAttributesAndSoundHeadersAsTheGameDoes) {
    engine::RegisterEngineTypes();
    ContentFolder folder;
    folder.Write("build.json", R"({"scenes": ["Menu"]})");
    folder.Write("scenes/Menu.json", R"({"objects": [{"name": "Camera", "tag": "MainCamera"}]})");
    // Two meshes over one buffer of three vertices; the second reads it as SCALAR positions.
    folder.Write("meshes/two.gltf", R"({"asset": {"version": "2.0"},
        "meshes": [{"name": "Good", "primitives": [{"attributes": {"POSITION": 0}}]},
                   {"name": "Line", "primitives": [{"attributes": {"POSITION": 1}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                      {"bufferView": 0, "componentType": 5126, "count": 3, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})");
    // RIFF headers of 8000 16-bit mono samples, with what follows them.
    auto wav = [](std::uint16_t bits, std::uint32_t dataBytes, std::size_t held) {
        std::string out;
        auto put = [&out](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        const std::uint16_t block = static_cast<std::uint16_t>((bits + 7) / 8);
        out += "RIFF";
        put(static_cast<std::uint32_t>(36 + held), 4);
        out += "WAVEfmt ";
        put(16, 4);
        put(1, 2), put(1, 2), put(8000, 4), put(8000u * block, 4), put(block, 2), put(bits, 2);
        out += "data";
        put(dataBytes, 4);
        return out + std::string(held, '\x01');
    };
    folder.Write("sounds/half.wav", wav(16, 16000, 8000));
    folder.Write("sounds/unknown-size.wav", wav(16, 0xFFFFFFFFu, 16000));
    folder.Write("sounds/seven-bits.wav", wav(7, 8000, 8000));
    folder.Write("sounds/whole.wav", wav(16, 16000, 16000));
    const CommandRun run = Check({"check"}, {folder.path(), ""});
    EXPECT_EQ(run.code, 1);
    for (const char* problem : {
             "meshes/two.gltf: asset 'meshes/two.gltf#1': POSITION must be VEC3, not SCALAR\n",
             "sounds/half.wav: its sound data is cut short: the header claims 16000 bytes, the file holds "
             "8000\n",
             "sounds/unknown-size.wav: its sound data is cut short: the header claims 4294967295 bytes, the "
             "file "
             "holds 16000\n",
             "it claims 7 bits a sample (PCM sound has 8, 16, 24 or 32)\n",
         })
        EXPECT_NE(run.out.find(problem), std::string::npos) << problem << "\nin:\n" << run.out;
    EXPECT_EQ(run.out.find("whole.wav"), std::string::npos) << run.out;
}
