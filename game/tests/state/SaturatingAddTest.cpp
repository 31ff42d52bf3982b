/*
 * Checks integer addition that stops at the limits of int instead of overflowing, first as a bare
 * function over a table of sums, then through a store key, where the held sum must be both
 * returned and written back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/state/SaturatingAdd.h"

namespace lather {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct AddCase {
    int a, b, sum;
};

// Test names show the case, not its bytes.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.a << "+" << c.b;
}

class SaturatingAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(SaturatingAddTest, AddsAndHoldsAtTheLimits) {
    EXPECT_EQ(SaturatingAdd(GetParam().a, GetParam().b), GetParam().sum);
    // The operands are swapped, so each row also checks the other order.
    EXPECT_EQ(SaturatingAdd(GetParam().b, GetParam().a), GetParam().sum);
}

// kMax - 24 plus 24 lands exactly on the limit, while kMax - 7 plus 24 would pass it by 17 and is
// held.
INSTANTIATE_TEST_SUITE_P(Sums, SaturatingAddTest,
                         ::testing::Values(AddCase{40, 100, 140}, AddCase{kMax - 24, 24, kMax},
                                           AddCase{kMax - 7, 24, kMax}, AddCase{kMax, kMax, kMax},
                                           AddCase{kMax, 1, kMax}, AddCase{kMin, -1, kMin},
                                           AddCase{kMin + 3, -10, kMin}, AddCase{kMax, kMin, -1},
                                           AddCase{-5, 3, -2}));

TEST(AddToKey, StoresTheHeldSumAndReturnsIt) {
    engine::SetCurrentStore(engine::Store::InMemory());
    EXPECT_EQ(AddTo(keys::kCoins, 50), 50) << "an absent key adds to its absent value";
    engine::Prefs().SetInt("coins", 2147483640);
    // 2147483640 is kMax - 7, so adding 35 would overshoot by 28.
    EXPECT_EQ(AddTo(keys::kCoins, 35), kMax);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), kMax);
    // Counts down from the held kMax; the 28 cut off are not remembered.
    EXPECT_EQ(AddTo(keys::kCoins, -kMax), 0);
    engine::SetCurrentStore(nullptr);
}

}  // namespace
}  // namespace lather
