/*
 * Checks the names under which the game keeps its state: the fixed keys, listed by type, and the
 * item keys, built from the names of an object and its two nearest ancestors. Values go in and out
 * through whichever store is current, so a test that needs a particular store installs it first.
 * Some tests write through one key and read through another, to show which keys share a value and
 * which stay apart.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "game/state/ItemKey.h"
#include "game/state/StoreKeys.h"

namespace lather {
namespace {

class GameStore : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so no test leaves its store current for the next one.
    void TearDown() override { engine::SetCurrentStore(nullptr); }
};

TEST_F(GameStore, FixedKeysAreDistinct) {
    std::set<std::string> names;
    size_t count = 0;
    auto add = [&](const auto& list) {
        // The set drops repeated names while the count does not, so the two agree only if no name
        // occurs twice. All four lists feed the same set: an int key and a text key with one name
        // would also fail.
        for (const auto& key : list) names.insert(key.name), ++count;
    };
    add(keys::kIntKeys);
    add(keys::kFloatKeys);
    add(keys::kTextKeys);
    add(keys::kPresenceKeys);
    EXPECT_EQ(names.size(), count);
}

TEST_F(GameStore, AFreshStoreReadsEveryKeyAsItsAbsentValue) {
    for (const IntKey& key : keys::kIntKeys) EXPECT_EQ(Read(key), key.absent) << key.name;
    for (const FloatKey& key : keys::kFloatKeys) EXPECT_EQ(Read(key), key.absent) << key.name;
    for (const TextKey& key : keys::kTextKeys) EXPECT_EQ(Read(key), key.absent) << key.name;
    // A presence key is tested by whether it exists, not by a value, so it must be checked before
    // Mark as well as after.
    EXPECT_FALSE(Exists(keys::kFirstTimeOpen));
    Mark(keys::kFirstTimeOpen);
    EXPECT_TRUE(Exists(keys::kFirstTimeOpen));
}

// "level" (the top bar's number) and "Level" (the level within the day) are two keys.
TEST_F(GameStore, KeysThatDifferOnlyInCaseAreApart) {
    Write(keys::kLevel, 7);
    EXPECT_EQ(Read(keys::kLevelOfDay), 0);
    Write(keys::kLevelOfDay, 2);
    EXPECT_EQ(Read(keys::kLevel), 7);
}

TEST_F(GameStore, SwitchStoredOffReadsBackOffAfterARestartAndAbsentOnesReadOn) {
    // mkdtemp overwrites the six X's in place with a unique ending, so the pattern must be a
    // writable string; its text is the folder's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lather-keys-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::filesystem::path dir = pattern;
    engine::SetCurrentStore(engine::Store::Open(dir).store);
    Write(keys::kMusic, kSwitchOff);
    // The argument is evaluated first, so the folder is opened again while the first store is
    // still current: the written switch must be readable there without a separate save call.
    engine::SetCurrentStore(engine::Store::Open(dir).store);  // the next run of the game
    // Off is stored as 1, which lets the 0 of an absent key mean on.
    EXPECT_EQ(Read(keys::kMusic), 1);
    EXPECT_EQ(Read(keys::kSound), 0);
    EXPECT_EQ(Read(keys::kVibration), 0);
    EXPECT_EQ(Read(keys::kSounds), 0);
    // Lets go of the store before its folder is deleted; the one in TearDown would come too late
    // for that.
    engine::SetCurrentStore(nullptr);
    std::filesystem::remove_all(dir);
}

struct ItemKeyCase {
    // Also becomes the end of the generated test's name, so it must be unique among the cases and
    // hold only letters, digits or underscores.
    const char* name;
    const char* object;
    const char* parent;
    const char* grandparent;
    ItemKeySuffix suffix;
    const char* expected;
};

// Test names show the case, not its bytes.
void PrintTo(const ItemKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ItemKeyTest : public ::testing::TestWithParam<ItemKeyCase> {};

TEST_P(ItemKeyTest, JoinsNameTransformsAndSuffix) {
    const ItemKeyCase& c = GetParam();
    EXPECT_EQ(ItemKey(c.object, c.parent, c.grandparent, c.suffix), c.expected);
}

// The parts are joined without a separator, and Shop adds no text, so its key is the bare start of
// the Bought and Unlocked ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemKeyTest,
    ::testing::Values(ItemKeyCase{"Shop", "Knife3", "Content (Transform)", "Knives (Transform)",
                                  ItemKeySuffix::Shop, "Knife3Content (Transform)Knives (Transform)"},
                      ItemKeyCase{"Bought", "Knife3", "Content (Transform)", "Knives (Transform)",
                                  ItemKeySuffix::Bought, "Knife3Content (Transform)Knives (Transform)Bought"},
                      ItemKeyCase{"Unlocked", "Duck", "Items (Transform)", "Panel (Transform)",
                                  ItemKeySuffix::Unlocked, "DuckItems (Transform)Panel (Transform)Unlocked"},
                      // A root object has neither parent nor grandparent: both texts are empty.
                      ItemKeyCase{"Root", "Duck", "", "", ItemKeySuffix::Unlocked, "DuckUnlocked"},
                      // Braces in names are text, not format fields.
                      ItemKeyCase{"Braces", "{0}", "{1} (Transform)", "", ItemKeySuffix::Shop,
                                  "{0}{1} (Transform)"}),
    [](const auto& info) { return info.param.name; });

TEST_F(GameStore, ItemStateIsSharedByObjectsWithTheSameNameParentAndGrandparent) {
    // Two shop pages each hold a "Knife3" under "Content" under "Knives": one state.
    const std::string written =
        ItemKey("Knife3", "Content (Transform)", "Knives (Transform)", ItemKeySuffix::Bought);
    engine::Prefs().SetInt(written, 1);
    const std::string sameNames =
        ItemKey("Knife3", "Content (Transform)", "Knives (Transform)", ItemKeySuffix::Bought);
    // Differs from the written key in the grandparent alone, and the next one in the suffix alone,
    // so each 0 below is down to that one part.
    const std::string otherPanel =
        ItemKey("Knife3", "Content (Transform)", "Molds (Transform)", ItemKeySuffix::Bought);
    const std::string otherSuffix =
        ItemKey("Knife3", "Content (Transform)", "Knives (Transform)", ItemKeySuffix::Unlocked);
    EXPECT_EQ(engine::Prefs().GetInt(sameNames), 1);
    EXPECT_EQ(engine::Prefs().GetInt(otherPanel), 0);
    EXPECT_EQ(engine::Prefs().GetInt(otherSuffix), 0);
}

}  // namespace
}  // namespace lather
