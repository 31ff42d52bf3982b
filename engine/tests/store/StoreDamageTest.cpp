#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "store/StoreFiles.h"
#include "store/TempDir.h"

namespace engine {
namespace {

using namespace test;

std::string TextFile() { return "coins=120\nGems=4\n"; }

std::string GarbageWithSqliteMagic() {
    std::string bytes = std::string("SQLite format 3") + '\0';
    for (int i = 0; bytes.size() < 3 * 4096; ++i) bytes += static_cast<char>(i * 131 % 251);
    return bytes;
}

// A real store with enough keys for several pages, one of them overwritten in the middle.
std::string DamagedPage() {
    TempDir dir;
    {
        auto store = Store::Open(dir.path()).store;
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(900, 'a' + i % 26));
    }
    std::string bytes = ReadFile(dir.path() / "store.sqlite3");
    bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, std::string(4096, '\x55'));
    return bytes;
}

struct DamagedCase {
    const char* name;
    std::string (*bytes)();
};

class DamagedStoreFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStoreFile, IsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const auto file = dir.path() / "store.sqlite3";
    const std::string original = GetParam().bytes();
    WriteFile(file, original);
    ASSERT_NE(IntegrityCheck(file), "ok") << "the case must really be damaged";
    WriteFile(file, original);  // the check above may have touched it

    LogCapture log;
    Store::OpenResult opened = Store::Open(dir.path());
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(opened.store->Keys().empty());

    const auto aside = FilesStartingWith(dir.path(), "store.sqlite3.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original) << "the player's old file is kept byte for byte";
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(file.string()));
    EXPECT_TRUE(log.Contains(aside[0].string()));

    // The fresh store works and keeps what is written to it.
    opened.store->SetInt("coins", 9);
    opened.store.reset();
    EXPECT_EQ(IntegrityCheck(file), "ok");
    EXPECT_EQ(Store::Open(dir.path()).store->GetInt("coins"), 9);
    EXPECT_EQ(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreFile,
                         ::testing::Values(DamagedCase{"TextFile", TextFile},
                                           DamagedCase{"GarbageWithSqliteMagic", GarbageWithSqliteMagic},
                                           DamagedCase{"DamagedPage", DamagedPage}),
                         [](const auto& info) { return info.param.name; });

TEST(DamagedStoreFile, ASecondDamageInOneSecondGetsItsOwnName) {
    TempDir dir;
    for (int round = 0; round < 2; ++round) {
        WriteFile(dir.path() / "store.sqlite3", TextFile());
        ASSERT_TRUE(Store::Open(dir.path()).store);
    }
    EXPECT_EQ(FilesStartingWith(dir.path(), "store.sqlite3.corrupt-").size(), 2u);
}

struct UnusableCase {
    const char* name;
    // Makes the data directory to try under `root`; empty when the case cannot run here.
    std::filesystem::path (*prepare)(const std::filesystem::path& root);
};

std::filesystem::path BelowARegularFile(const std::filesystem::path& root) {
    WriteFile(root / "file", "x");
    return root / "file" / "lather";
}

std::filesystem::path ARegularFile(const std::filesystem::path& root) {
    WriteFile(root / "lather", "x");
    return root / "lather";
}

std::filesystem::path WithoutWritePermission(const std::filesystem::path& root) {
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
    chmod(dataDir.c_str(), 0755);
    EXPECT_FALSE(opened.store);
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
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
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
        FileSizeLimit full(std::filesystem::file_size(dir.path() / "store.sqlite3-wal") + 1);
        store->SetString("big", big);
        store->SetInt("coins", 2);
        store->SetString("big", big + "y");
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error for the whole failing stretch";
    EXPECT_TRUE(log.Contains("store.sqlite3"));
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("coins"), 2);

    store->SetInt("level", 1);
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(log.Count(LogLevel::Info, "works again"), 1);
    store.reset();
    auto reopened = Store::Open(dir.path()).store;
    EXPECT_EQ(reopened->GetInt("coins"), 2);
    EXPECT_EQ(reopened->GetString("big"), big + "y");
    EXPECT_EQ(reopened->GetInt("level"), 1);
}

}  // namespace
}  // namespace engine
