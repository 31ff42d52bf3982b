/*
 * Runs the content command inside the test process, mostly on small folders written to the
 * temporary directory, and checks its exit code and what it prints. A ContentFolder holds the
 * files of one case, and Check calls RunContentCommand with string streams and returns the code
 * and both texts as one CommandRun. Exit code 0 stands for usable content or help, 1 for content
 * with problems, 2 for bad arguments. The tests that read scene files call RegisterEngineTypes
 * first, each for itself, so none relies on another having run.
 */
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
        // mkdtemp replaces the X's in the string's own buffer, so `pattern` holds the real name
        // afterwards; on failure path_ stays empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ContentFolder() {
        std::error_code ignored;
        // This overload reports a failed removal through the error code instead of an exception;
        // an exception leaving a destructor would end the test program.
        std::filesystem::remove_all(path_, ignored);
    }
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((path_ / file).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the command reads it.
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

// `builtInCode` says whether a scene exists in code. With the default null none does, so each
// scene listed in build.json needs a file.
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
        // rfind from position 0 can match only at the very start, so this checks the prefix.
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

    // Only "Menu" has a file; "Coded" passes because the callback claims it.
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
    // The option replaces the folder in `paths`, which still names the first one. Both problems
    // are found in one run and go to the output stream, while their count goes to the error
    // stream.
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
    // The loops leave 20,000 objects inside one another, the innermost with an empty children
    // array; the last "]}" closes the outer list and the scene.
    folder.Write("scenes/Deep.json", scene + "]}");
    const CommandRun run = Check({"check"}, {folder.path(), ""});
    EXPECT_EQ(run.code, 1);
    std::string path;
    // The single report names the object at level 64, the deepest one accepted, as 64 N's joined
    // by 63 slashes. The 19,936 levels below it give no lines of their own.
    for (int i = 0; i < 64; ++i) path += i == 0 ? "N" : "/N";
    EXPECT_EQ(run.out, "scenes/Deep.json: " + path + ": children: objects nest more than 64 levels deep\n");
}

TEST(ContentCommand, HelpPrintsTheUsageAndSucceeds) {
    // The folder given here doesn't exist and the error stream must stay empty, so help has to be
    // answered without needing any content.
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
        // The default folder doesn't exist, so the expected line can only come from the folder in
        // the option.
        const CommandRun run = Check(args, {"/nonexistent", ""});
        EXPECT_EQ(run.out, "content ok: " + folder.path().string() + "\n") << run.err;
    }
    EXPECT_EQ(Check({"check", "--content="}, {"/nonexistent", ""}).code, 2);
}
