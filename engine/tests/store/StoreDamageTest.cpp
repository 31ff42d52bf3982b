/*
 * Puts the store through bad files, missing permissions and failing writes, and checks that it
 * loses no player data. Small functions produce the bytes of a bad store.sqlite3 or prepare a bad
 * directory; parameterized tests write them into a temporary directory, open the store there and
 * look at the result, the log and the files left behind. A file that cannot be used as a store
 * must be moved aside unchanged and replaced by an empty one, while a read-only file or a full
 * disk must not cause such a move. Permission tests run in a child process through AsPlayer, and
 * FileSizeLimit imitates the full disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "store/AsPlayer.h"
#include "store/StoreFiles.h"
#include "store/TempDir.h"

namespace engine {
namespace {

using namespace test;

std::string TextFile() {
    return "coins=120\nGems=4\n";
}

std::string GarbageWithSqliteMagic() {
    // The magic is 16 bytes including its zero, which is added separately because a string literal
    // converted to std::string stops before its terminator.
    std::string bytes = std::string("SQLite format 3") + '\0';
    // Fills up to 12288 bytes with a fixed pattern, so that the case is the same in every run.
    for (int i = 0; bytes.size() < 3 * 4096; ++i) bytes += static_cast<char>(i * 131 % 251);
    return bytes;
}

// A real store with enough keys for several pages, one of them overwritten in the middle.
std::string DamagedPage() {
    // The inner scope closes the store before its file is read. While a store is open, recent
    // writes may still be in the -wal side file and missing from store.sqlite3.
    TempDir dir;
    {
        auto store = Store::Open(dir.path()).store;
        for (int i = 0; i < 200; ++i)
            store->SetString("key" + std::to_string(i), std::string(900, 'a' + i % 26));
    }
    std::string bytes = ReadFile(dir.path() / "store.sqlite3");
    // Dividing and multiplying by 4096 rounds the middle down to a page boundary: a file of 51
    // pages has 208896 bytes, half is 104448, and the overwritten page starts at 102400. The
    // length of the file stays the same, so only the content of the page gives the damage away.
    bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, std::string(4096, '\x55'));
    return bytes;
}

// One bad file. The name also ends up in the test's name, so it must be unique in its suite and
// made of letters, digits or underscores. The bytes come from a function, so they are built when
// the test runs and not when the cases are registered.
struct DamagedCase {
    const char* name;
    std::string (*bytes)();
};

// Test names show the case, not its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStoreFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStoreFile, IsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir.path() / "store.sqlite3";
    const std::string original = GetParam().bytes();
    WriteFile(file, original);
    // Guards the test itself: if SQLite found nothing wrong with these bytes, the expectations
    // below would prove nothing about damage.
    ASSERT_NE(IntegrityCheck(file), "ok") << "the case must really be damaged";
    WriteFile(file, original);  // the check above may have touched it

    LogCapture log;
    Store::OpenResult opened = Store::Open(dir.path());
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.store->Keys().empty());

    // The part of the name after the prefix varies, so the file is found by its prefix. Asserting
    // the count first keeps aside[0] valid.
    const auto aside = FilesStartingWith(dir.path(), "store.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original) << "the player's old file is kept byte for byte";
    // Exactly one warning, and it has to name both the original path and the new one, so that a
    // player can find the old file.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));

    // The fresh store works and keeps what is written to it.
    opened.store->SetInt("coins", 9);
    // Closes the store so that the integrity check and the next open see a finished file, not one
    // still in use.
    opened.store.reset();
    EXPECT_EQ(IntegrityCheck(file), "ok");
    EXPECT_EQ(Store::Open(dir.path()).store->GetInt("coins"), 9);
    // Still one file: opening the fresh store again must not move it aside as well.
    EXPECT_EQ(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreFile,
                         ::testing::Values(DamagedCase{"TextFile", TextFile},
                                           DamagedCase{"GarbageWithSqliteMagic", GarbageWithSqliteMagic},
                                           DamagedCase{"DamagedPage", DamagedPage}),
                         [](const auto& info) { return info.param.name; });

// Two damaged files are moved aside in quick succession, normally within one second. If the name
// depended on the second alone, the later file would collide with the earlier one; two files at
// the end show that neither was overwritten.
TEST(DamagedStoreFile, ASecondDamageInOneSecondGetsItsOwnName) {
    TempDir dir;
    for (int round = 0; round < 2; ++round) {
        WriteFile(dir.path() / "store.sqlite3", TextFile());
        ASSERT_TRUE(Store::Open(dir.path()).store);
    }
    EXPECT_EQ(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").size(), 2u);
}

// A sound store of ours with one header byte changed: SQLite reports these as "unsupported file
// format" and "the file is read-only" rather than as damage.
std::string StoreWithHeaderByte(std::size_t offset, char value) {
    // Builds the store by the ordinary route and closes it before reading, then changes a single
    // byte. The offset must lie inside the file, as it is not checked here.
    TempDir dir;
    {
        auto store = Store::Open(dir.path()).store;
        store->SetInt("coins", 120);
    }
    std::string bytes = ReadFile(dir.path() / "store.sqlite3");
    bytes[offset] = value;
    return bytes;
}
// Byte 47 is the lowest byte of the big-endian schema format number that starts at offset 44.
// SQLite knows formats up to 4, so 5 makes it refuse the file.
std::string SchemaFormatFive() {
    return StoreWithHeaderByte(47, '\x05');
}
// Byte 18 is the format version needed for writing. SQLite knows 1 and 2; with 3 there, and the
// read version in the next byte left alone, it treats the file as readable but not writable.
std::string WriteVersionThree() {
    return StoreWithHeaderByte(18, '\x03');
}

// A sound SQLite database of another program, without our table.
std::string ForeignDatabase() {
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "other.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadFile(dir.path() / "other.db");
}

// Shares DamagedCase with the suite above but stays separate, because these files are not broken
// in the same sense: the foreign database is perfectly sound, so a test that first demands a
// failed integrity check would reject it.
class NotOurDatabase : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(NotOurDatabase, IsMovedAsideByteForByteAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir.path() / "store.sqlite3";
    const std::string original = GetParam().bytes();
    WriteFile(file, original);

    LogCapture log;
    Store::OpenResult opened = Store::Open(dir.path());
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.store->Keys().empty());
    const auto aside = FilesStartingWith(dir.path(), "store.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
    EXPECT_EQ(log.Count(LogLevel::Warning, aside[0].string()), 1);

    // Writing, closing and opening again shows that the replacement is accepted as a store of ours
    // and is not moved aside in its turn.
    opened.store->SetInt("coins", 9);
    opened.store.reset();
    EXPECT_EQ(Store::Open(dir.path()).store->GetInt("coins"), 9) << "the next start keeps the fresh store";
}

INSTANTIATE_TEST_SUITE_P(Files, NotOurDatabase,
                         ::testing::Values(DamagedCase{"SchemaFormatFive", SchemaFormatFive},
                                           DamagedCase{"WriteVersionThree", WriteVersionThree},
                                           DamagedCase{"ForeignDatabase", ForeignDatabase}),
                         [](const auto& info) { return info.param.name; });

// The player's side of a read-only store: the game cannot use it, leaves its side files as they
// were, and once the file is writable again starts with everything the store held.
TEST(ReadOnlyStore, WorksAgainOnceItsFileIsWritableDespiteTheSideFilesLeftBehind) {
    TempDir dir;
    const std::filesystem::path data = dir.path();
    // The lambda runs in a forked child, where a failed gtest expectation would not reach this
    // process. It therefore returns a description of what went wrong, and an empty string means
    // success.
    const std::string failure = AsPlayer(data, [&data]() -> std::string {
        const auto file = data / "store.sqlite3";
        {
            auto store = Store::Open(data).store;
            if (!store) return "the first open failed";
            store->SetInt("coins", 120);
        }
        // The store above was closed at the end of its scope, so this open starts from the file
        // alone and meets the missing write permission.
        chmod(file.c_str(), 0444);
        Store::OpenResult readOnly = Store::Open(data);
        if (readOnly.store) return "a read-only store was taken for a writable one";
        if (!FilesStartingWith(data, "store.sqlite3.corrupt-").empty())
            return "a read-only store was moved aside";
        chmod(file.c_str(), 0644);
        Store::OpenResult again = Store::Open(data);
        if (!again.store) return "after the permissions are fixed: " + again.error;
        if (again.store->GetInt("coins") != 120) return "the coins are gone";
        again.store->SetInt("coins", 121);
        // A successful open is not enough: the write has to reach the file, and a failed one would
        // leave unsaved changes.
        if (again.store->HasUnsavedChanges()) return "the store cannot be written";
        return {};
    });
    EXPECT_EQ(failure, "");
}

TEST(StoreOpening, ReadsAReadOnlyStoreWithoutChangingIt) {
    TempDir dir;
    const std::filesystem::path data = dir.path();
    const std::string failure = AsPlayer(data, [&data]() -> std::string {
        // The temporary store is destroyed at the end of this statement, so it is closed before
        // the permission changes.
        Store::Open(data).store->SetString("note", "kept");
        chmod((data / "store.sqlite3").c_str(), 0444);
        Store::OpenResult read = Store::OpenForReading(data);
        if (!read.store) return read.error;
        return read.store->GetString("note") == "kept" ? "" : "the note is missing";
    });
    EXPECT_EQ(failure, "");
}

TEST(StoreOpening, ForReadingLeavesADamagedFileWhereItIs) {
    TempDir dir;
    WriteFile(dir.path() / "store.sqlite3", TextFile());
    // Reading must not repair anything: unlike Store::Open on the same bytes, it fails and leaves
    // the file in place under its own name.
    EXPECT_FALSE(Store::OpenForReading(dir.path()).store);
    EXPECT_EQ(ReadFile(dir.path() / "store.sqlite3"), TextFile());
    EXPECT_TRUE(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").empty());
}

// SQLite reads a name starting "file:" as a URI; a data directory is a plain path.
TEST(StoreOpening, TakesADirectoryNamedLikeAUriAsAPlainPath) {
    TempDir dir;
    // The working directory belongs to the whole process. It is restored before the first ASSERT,
    // which would leave the function early, and after the store is closed, so that its relative
    // path stays valid while it is in use.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Store::OpenResult opened = Store::Open("file:abc");
    if (opened.store) opened.store->SetInt("coins", 3);
    opened.store.reset();
    std::filesystem::current_path(was);
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.path() / "file:abc" / "store.sqlite3")) << opened.error;
    EXPECT_EQ(Store::Open(dir.path() / "file:abc").store->GetInt("coins"), 3);
}

struct UnusableCase {
    const char* name;
    // Makes the data directory to try under `root`; empty when the case cannot run here.
    std::filesystem::path (*prepare)(const std::filesystem::path& root);
};

// Test names show the case, not its bytes.
void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.name;
}

// A directory cannot be created below a regular file, so this fails even for root.
std::filesystem::path BelowARegularFile(const std::filesystem::path& root) {
    WriteFile(root / "file", "x");
    return root / "file" / "lather";
}

std::filesystem::path ARegularFile(const std::filesystem::path& root) {
    WriteFile(root / "lather", "x");
    return root / "lather";
}

std::filesystem::path WithoutWritePermission(const std::filesystem::path& root) {
    // The empty path makes the test skip the case instead of failing it.
    if (geteuid() == 0) return {};  // root writes anyway
    std::filesystem::create_directory(root / "lather");
    chmod((root / "lather").c_str(), 0555);
    return root / "lather";
}

// A directory that exists and that even root cannot write into.
std::filesystem::path SystemDirectory(const std::filesystem::path&) {
    return std::filesystem::is_directory("/proc/self") ? "/proc/self" : "";
}

class UnusableDataDir : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableDataDir, IsAnErrorNamingTheDirectoryOrFile) {
    TempDir root;
    const auto dataDir = GetParam().prepare(root.path());
    if (dataDir.empty()) GTEST_SKIP() << "cannot make this case on this machine";
    Store::OpenResult opened = Store::Open(dataDir);
    // Gives the directory made with 0555 its write permission back before the temporary directory
    // is cleaned up. The result is ignored, because in other cases the path may not exist or may
    // not accept the change.
    chmod(dataDir.c_str(), 0755);
    EXPECT_FALSE(opened.store);
    // The path of a file inside the directory contains the directory's path too, so this one
    // search accepts either in the message.
    EXPECT_NE(opened.error.find(dataDir.string()), std::string::npos) << opened.error;
}

INSTANTIATE_TEST_SUITE_P(Directories, UnusableDataDir,
                         ::testing::Values(UnusableCase{"BelowARegularFile", BelowARegularFile},
                                           UnusableCase{"ARegularFile", ARegularFile},
                                           UnusableCase{"WithoutWritePermission", WithoutWritePermission},
                                           UnusableCase{"SystemDirectory", SystemDirectory}),
                         [](const auto& info) { return info.param.name; });

// Caps the size of files this process may write, as a full disk would, until it goes out of scope.
class FileSizeLimit {
public:
    // Going over the limit normally raises SIGXFSZ, which ends the process; with the signal
    // ignored, the write fails with EFBIG and the store gets to handle it. Only the soft limit is
    // lowered, so the old one can be restored without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Reverses the constructor's order of effect: the limit goes first, so that the signal stays
    // ignored for as long as the low limit is in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

TEST(StoreWriteFailure, KeepsValuesInMemoryLogsOnceAndSavesThemWhenWritingWorksAgain) {
    TempDir dir;
    auto store = Store::Open(dir.path()).store;
    ASSERT_TRUE(store);
    store->SetInt("coins", 1);
    const std::string big(64 * 1024, 'x');
    LogCapture log;
    {
        // The limit is one byte above the current size of the -wal file. What is already there
        // still fits, but a further transaction has to append more than one byte and fails.
        FileSizeLimit full(std::filesystem::file_size(dir.path() / "store.sqlite3-wal") + 1);
        store->SetString("big", big);
        store->SetInt("coins", 2);
        // Replaces a value that is itself still unsaved, so the later save must write the newest
        // text and not the first failed one.
        store->SetString("big", big + "y");
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error for the whole failing stretch";
    EXPECT_TRUE(log.Contains("store.sqlite3"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("coins"), 2);

    // This write succeeds and has to take the earlier failed ones with it: afterwards nothing is
    // unsaved, though only "level" was set here.
    store->SetInt("level", 1);
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(log.Count(LogLevel::Info, "works again"), 1);
    // Reading through a new store proves that the values came from the file and not from the old
    // object's memory.
    store.reset();
    auto reopened = Store::Open(dir.path()).store;
    EXPECT_EQ(reopened->GetInt("coins"), 2);
    EXPECT_EQ(reopened->GetString("big"), big + "y");
    EXPECT_EQ(reopened->GetInt("level"), 1);
}

// A full disk at start: the message says so, and the empty file is not taken for a damaged one.
TEST(StoreWriteFailure, AtOpeningNamesTheSystemsReason) {
    TempDir dir;
    Store::OpenResult opened;
    {
        // One byte is too little for even the first page of a database. The limit ends before the
        // expectations, since it would also apply to test output written to a file.
        FileSizeLimit full(1);
        opened = Store::Open(dir.path());
    }
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.error.find(std::strerror(EFBIG)), std::string::npos) << opened.error;
    EXPECT_TRUE(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").empty());
}

}  // namespace
}  // namespace engine
