/*
 * Pins down what callers may rely on from the store: typed reads and their defaults, exact values
 * after reopening, writes that are committed on return, and the process-wide store behind Prefs().
 * The semantic tests run once on disk and once in memory, so both kinds must behave alike. The
 * round-trip tests close and reopen a store to compare what the file gives back. The remaining
 * tests cover the choice of data directory, which depends on environment variables that EnvVar
 * sets and restores.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "store/TempDir.h"

namespace engine {
namespace {

using test::TempDir;

// The same semantics hold for a store on disk and for the in-memory store that unit tests get.
class StoreSemantics : public ::testing::TestWithParam<bool> {
protected:
    // The parameter is true for a store on disk. A failed ASSERT here ends SetUp, and gtest then
    // skips the test body, so the tests can use store_ without a null check.
    void SetUp() override {
        if (GetParam()) {
            Store::OpenResult opened = Store::Open(dir_.path());
            ASSERT_TRUE(opened.store) << opened.error;
            store_ = std::move(opened.store);
        } else {
            store_ = Store::InMemory();
        }
    }
    // Declared before store_ because members are destroyed in reverse order: the store closes
    // before its directory goes away.
    TempDir dir_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreSemantics, AbsentKeyReadsAsTheDefaultOfEachKind) {
    EXPECT_EQ(store_->GetInt("coins"), 0);
    EXPECT_EQ(store_->GetInt("coins", 7), 7);
    EXPECT_EQ(store_->GetFloat("fillamount"), 0.0f);
    EXPECT_EQ(store_->GetFloat("fillamount", 0.5f), 0.5f);
    EXPECT_EQ(store_->GetString("Reward_Claim_Datetime"), "");
    EXPECT_EQ(store_->GetString("Reward_Claim_Datetime", "never"), "never");
    EXPECT_FALSE(store_->HasKey("First_Time_Open"));
    // Get tells an absent key from a stored zero, which GetInt with its default cannot do.
    EXPECT_FALSE(store_->Get("coins").has_value());
}

// Setting a key replaces both its value and its kind. A read of another kind does not convert:
// with the text "five" or the int 5 stored, the caller gets its own default.
TEST_P(StoreSemantics, AKeyHoldsOneKindAndReadsOfAnotherGiveTheDefault) {
    store_->SetInt("k", 5);
    EXPECT_TRUE(store_->HasKey("k"));
    EXPECT_EQ(store_->GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(store_->GetString("k", "none"), "none");

    store_->SetString("k", "five");
    EXPECT_EQ(store_->GetInt("k", -1), -1);
    EXPECT_EQ(store_->GetString("k"), "five");

    store_->SetFloat("k", 2.5f);
    EXPECT_EQ(store_->GetString("k", "none"), "none");
    EXPECT_EQ(store_->GetFloat("k"), 2.5f);
    EXPECT_EQ(store_->Keys(), std::vector<std::string>{"k"});
}

TEST_P(StoreSemantics, SecondOfTwoWritesInAFrameWins) {
    store_->SetInt("coins", 10);
    store_->SetInt("coins", 25);
    EXPECT_EQ(store_->GetInt("coins"), 25);
}

// Bytes compare as unsigned values: the empty key comes first, then G (0x47), L (0x4C), c (0x63),
// l (0x6C) and the emoji's 0xF0. Compared as signed chars, 0xF0 would be negative and sort before
// the letters.
TEST_P(StoreSemantics, KeysAreListedInByteOrder) {
    for (const char* key : {"coins", "Gems", "level", "Level", "\xF0\x9F\xA7\xBC soap", ""})
        store_->SetInt(key, 1);
    EXPECT_EQ(store_->Keys(),
              (std::vector<std::string>{"", "Gems", "Level", "coins", "level", "\xF0\x9F\xA7\xBC soap"}));
}

INSTANTIATE_TEST_SUITE_P(OnDiskAndInMemory, StoreSemantics, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnDisk" : "InMemory"; });

// One value to write and read back. The key and value are owned, so cases can be built from
// temporaries such as the long text.
struct Stored {
    const char* name;
    std::string key;
    StoreValue value;
};

// Test names show the case, not its bytes.
void PrintTo(const Stored& c, std::ostream* os) {
    *os << c.name;
}

class StoreRoundTrip : public ::testing::TestWithParam<Stored> {};

// Alternative 1 of StoreValue is the float. With == alone, -0.0f would equal 0.0f and a lost sign
// would go unnoticed; other kinds, and values of different kinds, go through the ordinary
// comparison.
bool SameValue(const StoreValue& a, const StoreValue& b) {
    // Floats compare by bits so that -0 and NaN-free extremes are checked exactly.
    if (a.index() == 1 && b.index() == 1)
        return std::memcmp(&std::get<1>(a), &std::get<1>(b), sizeof(float)) == 0;
    return a == b;
}

// Every value comes back from the file exactly as written, with its kind, under a key of any text.
TEST_P(StoreRoundTrip, ValueSurvivesReopening) {
    const Stored& c = GetParam();
    TempDir dir;
    {
        Store::OpenResult opened = Store::Open(dir.path());
        ASSERT_TRUE(opened.store) << opened.error;
        // Leaves a text under the key first, so that the real write has to replace an existing
        // row, and its kind too in the number cases.
        opened.store->SetString(c.key, "an earlier value of another kind");
        const StoreValue& v = c.value;
        // Goes through the typed setters, which is how a caller would normally write a value of
        // each kind.
        if (const int* i = std::get_if<int>(&v))
            opened.store->SetInt(c.key, *i);
        else if (const float* f = std::get_if<float>(&v))
            opened.store->SetFloat(c.key, *f);
        else
            opened.store->SetString(c.key, std::get<std::string>(v));
    }
    Store::OpenResult reopened = Store::Open(dir.path());
    ASSERT_TRUE(reopened.store) << reopened.error;
    const std::optional<StoreValue> back = reopened.store->Get(c.key);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(SameValue(*back, c.value)) << "kind " << StoreKindName(*back);
    // One key, although it was written twice: the second write replaced the first.
    EXPECT_EQ(reopened.store->Keys().size(), 1u);
}

// The piece is 35 bytes long and is added until the text reaches 10240, so the result has 293
// pieces and 10255 bytes. Its quotes, semicolon and dashes would break SQL that was put together
// from text.
const std::string kTenKilobytes = [] {
    std::string text;
    while (text.size() < 10 * 1024) text += "Lather \xF0\x9F\xA7\xBC 'quoted' \"double\" ; -- ";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Values, StoreRoundTrip,
    ::testing::Values(Stored{"IntMax", "coins", INT_MAX}, Stored{"IntMin", "coins", INT_MIN},
                      Stored{"Zero", "coins", 0},
                      // 0.1 has no exact binary form: the float's own bits must come back.
                      Stored{"FloatTenth", "fillamount", 0.1f}, Stored{"FloatNegativeZero", "f", -0.0f},
                      Stored{"FloatMax", "f", FLT_MAX}, Stored{"FloatSubnormal", "f", FLT_TRUE_MIN},
                      Stored{"EmptyText", "t", std::string()},
                      Stored{"SqlLookingText", "t", std::string("'); DROP TABLE prefs; --")},
                      Stored{"TenKilobyteText", "t", kTenKilobytes}, Stored{"QuotedKey", "it's a \"key\"", 1},
                      Stored{"EmojiKey", "\xF0\x9F\xA7\xBC\xF0\x9F\x94\xAA (Transform)Bought", 1},
                      Stored{"TenKilobyteKey", kTenKilobytes, std::string("v")}),
    [](const auto& info) { return info.param.name; });

TEST(StoreFile, EveryWriteIsInTheFileBeforeItReturns) {
    TempDir dir;
    Store::OpenResult writer = Store::Open(dir.path());
    ASSERT_TRUE(writer.store) << writer.error;
    writer.store->SetInt("coins", 40);
    // A second connection sees the write while the first is still open: it was committed.
    Store::OpenResult reader = Store::Open(dir.path());
    ASSERT_TRUE(reader.store) << reader.error;
    EXPECT_EQ(reader.store->GetInt("coins"), 40);
    // The commit must also be visible on the writer's side, with nothing left waiting to be saved.
    EXPECT_FALSE(writer.store->HasUnsavedChanges());
    EXPECT_EQ(writer.store->File(), dir.path() / "store.sqlite3");
}

TEST(StoreFile, OpenCreatesMissingDirectories) {
    TempDir dir;
    const auto nested = dir.path() / "a" / "b" / "lather";
    Store::OpenResult opened = Store::Open(nested);
    ASSERT_TRUE(opened.store) << opened.error;
    EXPECT_TRUE(std::filesystem::exists(nested / "store.sqlite3"));
}

// The current store is shared by the whole process, so it is reset after each test; otherwise a
// later test would find the keys of an earlier one.
class CurrentStore : public ::testing::Test {
protected:
    void TearDown() override { SetCurrentStore(nullptr); }
};

TEST_F(CurrentStore, WithoutAStoreSetPrefsIsAnEmptyStoreInMemory) {
    EXPECT_TRUE(Prefs().File().empty());
    Prefs().SetInt("coins", 3);
    EXPECT_EQ(Prefs().GetInt("coins"), 3);
    // Setting null again also discards what was written to the in-memory store: the next Prefs()
    // starts empty.
    SetCurrentStore(nullptr);
    EXPECT_FALSE(Prefs().HasKey("coins"));
}

TEST_F(CurrentStore, PrefsWritesGoToTheStoreSet) {
    TempDir dir;
    Store::OpenResult opened = Store::Open(dir.path());
    ASSERT_TRUE(opened.store) << opened.error;
    // Ownership moves to the current store, so opened.store is null from here on.
    SetCurrentStore(std::move(opened.store));
    Prefs().SetString("MoldsForMakingBought", "0,2");
    SetCurrentStore(nullptr);
    EXPECT_EQ(Store::Open(dir.path()).store->GetString("MoldsForMakingBought"), "0,2");
}

// Restores one environment variable when it goes out of scope.
class EnvVar {
public:
    // A null value removes the variable, which differs from setting it to an empty text. The name
    // is kept as a pointer and must outlive the object.
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may become invalid when
        // the variable is changed below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set before, so that the destructor removes it instead of
    // leaving it set to an empty text.
    std::optional<std::string> old_;
};

// The inputs and result of one lookup. Null means the variable is unset and "" that it is set but
// empty; an empty expected text means that no directory can be chosen.
struct DataDirCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

// Test names show the case, not its bytes.
void PrintTo(const DataDirCase& c, std::ostream* os) {
    *os << c.name;
}

class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DefaultDataDirTest, FollowsXdgThenHome) {
    const DataDirCase& c = GetParam();
    // Both variables are set in each case, so the machine's own environment cannot decide the
    // result, and both are restored when the test ends.
    EnvVar xdg("XDG_DATA_HOME", c.xdgDataHome);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"Xdg", "/x/data", "/home/p", "/x/data/lather"},
                      DataDirCase{"NoXdg", nullptr, "/home/p", "/home/p/.local/share/lather"},
                      DataDirCase{"EmptyXdg", "", "/home/p", "/home/p/.local/share/lather"},
                      // Relative XDG paths are to be ignored: they would depend on the working directory.
                      DataDirCase{"RelativeXdg", "data", "/home/p", "/home/p/.local/share/lather"},
                      DataDirCase{"Neither", nullptr, nullptr, ""}),
    [](const auto& info) { return info.param.name; });

// An empty path is what DefaultDataDir gives when neither variable is set. Open must report it
// rather than put a store in the working directory.
TEST(StoreOpen, WithoutADataDirectoryIsAnError) {
    Store::OpenResult opened = Store::Open({});
    EXPECT_FALSE(opened.store);
    EXPECT_NE(opened.error.find("no data directory"), std::string::npos) << opened.error;
}

}  // namespace
}  // namespace engine
