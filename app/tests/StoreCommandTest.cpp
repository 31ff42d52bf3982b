/*
 * Drives the store command through RunStoreCommand with string streams and checks exit codes,
 * output and the store left behind. The fixture gives each test a directory of its own, and Run
 * and RunIn keep the texts of the latest call in out_ and err_. Some tests fill the store through
 * engine::Store and close it before the dump; one also holds it open to stand for a running game.
 * A parameterised fixture sends bad command lines through the same helpers.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoreCommand.h"
#include "engine/store/Store.h"
#include "store/AsPlayer.h"

namespace lather {
namespace {

class StoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lather-cmd-XXXXXX").string();
        // A fatal failure here keeps the test body from running, so no test works with an empty
        // dir_. mkdtemp writes the real name into `pattern`.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunStoreCommand(args, out_, err_);
    }
    int RunIn(std::vector<std::string> args) {
        // The option goes at the end, so a command line with "--" in it needs Run instead: after
        // that word, "--data-dir" would be an ordinary word of the command.
        args.insert(args.end(), {"--data-dir", dir_.string()});
        return Run(std::move(args));
    }

    std::filesystem::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(StoreCommandTest, DumpListsWhatSetWroteSortedWithKinds) {
    ASSERT_EQ(RunIn({"set", "coins", "int", "-120"}), 0) << err_.str();
    ASSERT_EQ(RunIn({"set", "fillamount", "float", "0.5"}), 0) << err_.str();
    ASSERT_EQ(RunIn({"set", "MoldsForMakingBought", "text", "0,2"}), 0) << err_.str();
    ASSERT_EQ(RunIn({"set", "Gems", "float", "0.1"}), 0) << err_.str();
    ASSERT_EQ(RunIn({"set", "Gems", "int", "4"}), 0) << "a second set replaces the kind too";
    ASSERT_EQ(RunIn({"dump"}), 0) << err_.str();
    // The order is by byte, with capitals before small letters, so Gems and MoldsForMakingBought
    // precede coins.
    EXPECT_EQ(out_.str(),
              "Gems\tint\t4\n"
              "MoldsForMakingBought\ttext\t0,2\n"
              "coins\tint\t-120\n"
              "fillamount\tfloat\t0.5\n");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(StoreCommandTest, DumpKeepsOneEntryALineWhateverTheText) {
    auto store = engine::Store::Open(dir_).store;
    store->SetString("two\nlines", "a\tb\\c\r");
    store->SetFloat("tenth", 0.1f);
    // Closes the store, so that the dump reads one at rest.
    store.reset();
    ASSERT_EQ(Run({"dump", "--data-dir=" + dir_.string()}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "tenth\tfloat\t0.1\ntwo\\nlines\ttext\ta\\tb\\\\c\\r\n");
}

TEST_F(StoreCommandTest, DumpWritesOtherControlCharactersAsHexEscapes) {
    auto store = engine::Store::Open(dir_).store;
    // The key is joined from pieces because an 'e' straight after \x07 would be read as another
    // hex digit, and because a string built from a literal ends at the first NUL. The '\0' is
    // therefore added as a single character, and it has to survive in the stored key.
    store->SetString(std::string("bell\x07") + '\0' + "end\x1b[2J", "del\x7f");
    store.reset();
    ASSERT_EQ(RunIn({"dump"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "bell\\x07\\x00end\\x1b[2J\ttext\tdel\\x7f\n");
}

// Root reads any file, so the dump runs as an ordinary user would.
TEST_F(StoreCommandTest, DumpReadsAReadOnlyStore) {
    auto store = engine::Store::Open(dir_).store;
    store->SetInt("coins", 7);
    store.reset();
    const std::filesystem::path dir = dir_;
    // The lambda hands back what went wrong as text, empty for success, and the check after the
    // call turns that into a test result.
    const std::string failure = engine::test::AsPlayer(dir, [dir]() -> std::string {
        chmod((dir / "store.sqlite3").c_str(), 0444);
        std::ostringstream out, err;
        const int code = RunStoreCommand({"dump", "--data-dir", dir.string()}, out, err);
        if (code != 0) return "exit " + std::to_string(code) + ": " + err.str();
        return out.str() == "coins\tint\t7\n" ? "" : "dumped '" + out.str() + "'";
    });
    EXPECT_EQ(failure, "");
}

// A dump is a look, not a use: a store at rest keeps no side files after it, and a store a running
// game holds open is read up to its last commit (still in the game's write-ahead log).
TEST_F(StoreCommandTest, DumpLeavesNoSideFilesAndSeesARunningGamesCommits) {
    const std::filesystem::path file = dir_ / "store.sqlite3";
    // SQLite keeps these two files next to a database in write-ahead mode and removes them when
    // the last connection closes normally.
    const auto sideFiles = [&file] {
        return std::filesystem::exists(file.string() + "-wal") ||
               std::filesystem::exists(file.string() + "-shm");
    };
    // The opened store is a temporary and closes at the end of this statement, which is why the
    // next line expects no side files.
    engine::Store::Open(dir_).store->SetInt("coins", 7);
    ASSERT_FALSE(sideFiles());
    ASSERT_EQ(RunIn({"dump"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "coins\tint\t7\n");
    EXPECT_FALSE(sideFiles());

    auto running = engine::Store::Open(dir_).store;
    running->SetInt("coins", 9);
    // Makes sure that the store is really in use; otherwise the next dump would not show that a
    // value is read while the game's connection is open.
    ASSERT_TRUE(sideFiles());
    ASSERT_EQ(RunIn({"dump"}), 0) << err_.str();
    EXPECT_EQ(out_.str(), "coins\tint\t9\n");
    // The game must still be able to save after the dump, so reading may leave no lock behind.
    running->SetInt("coins", 10);
    EXPECT_EQ(running->HasUnsavedChanges(), false);
    running.reset();
    EXPECT_FALSE(sideFiles());
}

// Asking for help wins over anything else on the line.
TEST_F(StoreCommandTest, HelpPrintsTheUsageAndSucceeds) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"help"}, {"dump", "--help"}, {"set", "--help"}, {"--bogus", "--help"}}) {
        EXPECT_EQ(Run(args), 0) << testing::PrintToString(args) << err_.str();
        EXPECT_NE(out_.str().find("usage: lather store dump"), std::string::npos);
        EXPECT_EQ(err_.str(), "");
    }
}

TEST_F(StoreCommandTest, SetTakesValuesThatLookLikeOptionsAfterADoubleDash) {
    // The directory comes first because words after "--" are no longer read as options. Without
    // the "--", the value would be refused as an unknown option.
    ASSERT_EQ(Run({"--data-dir", dir_.string(), "set", "note", "text", "--", "--not-an-option"}), 0)
        << err_.str();
    EXPECT_EQ(engine::Store::Open(dir_).store->GetString("note"), "--not-an-option");
}

TEST_F(StoreCommandTest, WithoutDataDirUsesTheDefaultDirectory) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards `old` only serves
    // to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    // The code is kept and checked after the environment is restored; an assertion failing earlier
    // would leave the changed variable to later tests.
    const int code = Run({"set", "level", "int", "3"});
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(code, 0) << err_.str();
    EXPECT_EQ(engine::Store::Open(dir_ / "lather").store->GetInt("level"), 3);
}

// `name` becomes part of the test's name, so it has to be unique in the list and made of letters,
// digits or underscores. `message` need only be a part of the error text.
struct BadArguments {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// Test names show the case, not its bytes.
void PrintTo(const BadArguments& c, std::ostream* os) {
    *os << c.name;
}

class StoreCommandBadArguments : public StoreCommandTest,
                                 public ::testing::WithParamInterface<BadArguments> {};

TEST_P(StoreCommandBadArguments, ExitWithTwoAndSayWhy) {
    const BadArguments& c = GetParam();
    EXPECT_EQ(RunIn(c.args), 2);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("usage:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "store.sqlite3")) << "nothing is written on bad arguments";
}

// Some numbers sit just past a limit: 2147483648 is one above the largest 32-bit int, and 1e39
// exceeds the largest float, about 3.4e38, so strtof turns it into infinity. " 1" is refused
// although strtof alone would skip the space.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreCommandBadArguments,
    ::testing::Values(
        BadArguments{"NoCommand", {}, "missing command"},
        BadArguments{"UnknownCommand", {"get", "coins"}, "unknown command 'get'"},
        BadArguments{"DumpWithExtraWord", {"dump", "coins"}, "unknown command 'dump'"},
        BadArguments{"SetWithoutValue", {"set", "coins", "int"}, "set needs KEY"},
        BadArguments{"SetWithExtraWord", {"set", "coins", "int", "1", "2"}, "set needs KEY"},
        BadArguments{"EmptyKey", {"set", "", "int", "1"}, "KEY must not be empty"},
        BadArguments{"UnknownKind", {"set", "coins", "bool", "1"}, "unknown kind 'bool'"},
        BadArguments{"IntWithJunk", {"set", "coins", "int", "12x"}, "not a 32-bit integer"},
        BadArguments{"IntTooBig", {"set", "coins", "int", "2147483648"}, "not a 32-bit integer"},
        BadArguments{"EmptyInt", {"set", "coins", "int", ""}, "not a 32-bit integer"},
        BadArguments{"FloatWord", {"set", "f", "float", "half"}, "not a finite 32-bit float"},
        BadArguments{"FloatTooBig", {"set", "f", "float", "1e39"}, "not a finite 32-bit float"},
        BadArguments{"FloatNan", {"set", "f", "float", "nan"}, "not a finite 32-bit float"},
        BadArguments{"FloatWithSpace", {"set", "f", "float", " 1"}, "not a finite 32-bit float"},
        BadArguments{"UnknownOption", {"dump", "--verbose"}, "unknown option --verbose"}),
    [](const auto& info) { return info.param.name; });

TEST_F(StoreCommandTest, DataDirWithoutDirectoryIsABadArgument) {
    // RunIn would append another "--data-dir", which the first one would then take as its
    // directory, so this goes through Run.
    EXPECT_EQ(Run({"dump", "--data-dir"}), 2);
    EXPECT_NE(err_.str().find("--data-dir needs a directory"), std::string::npos) << err_.str();
}

TEST_F(StoreCommandTest, UnusableDataDirExitsWithThree) {
    std::ofstream(dir_ / "file") << "x";
    // No directory can be made below a regular file, even by root, so the case doesn't depend on
    // who runs the test. Dump and set open the store in different ways, hence a check for each.
    const std::string bad = (dir_ / "file" / "lather").string();
    EXPECT_EQ(Run({"dump", "--data-dir", bad}), 3);
    EXPECT_NE(err_.str().find(bad), std::string::npos) << err_.str();
    EXPECT_EQ(Run({"set", "coins", "int", "1", "--data-dir", bad}), 3);
}

}  // namespace
}  // namespace lather
