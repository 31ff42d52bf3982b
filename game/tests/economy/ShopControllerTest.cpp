/*
 * Checks how the shop turns a price into a place in its list of molds, and that a purchase it
 * cannot place costs nothing. The shop is built by hand with four locks and called directly,
 * without buttons. A purchase is then read back from the stored coins, the stored list of
 * positions, each lock's own key and the locks still showing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/economy/ObjectItemKey.h"
#include "game/economy/ShopController.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// A shop with four molds for making: enough to tell positions 0 to 3 apart.
class MoldPositionTest : public ::testing::Test {
protected:
    MoldPositionTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        engine::GameObject* screen = engine::CreateObject("Shop");
        // Kept inactive until the fields and the locks are in place, so that the shop does not
        // start half built.
        screen->SetActive(false);
        shop = screen->AddComponent<ShopController>();
        shop->Coins = engine::CreateObject("Coins", &screen->transform())->AddComponent<engine::Text>();
        shop->Days = engine::CreateObject("Days", &screen->transform())->AddComponent<engine::Text>();
        shop->Selection.emplace_back(engine::CreateObject("Panel", &screen->transform()));
        shop->NotEnoughCash = engine::CreateObject("NotEnoughCash", &screen->transform());
        shop->NotEnoughCash->SetActive(false);
        engine::GameObject* grid = engine::CreateObject("Molds", &screen->transform());
        for (int i = 0; i < 4; ++i) {
            // Each lock sits in a slot with its own name. The slot's name is part of the key, so
            // the four locks get four different keys.
            engine::GameObject* slot = engine::CreateObject("Mold" + std::to_string(i), &grid->transform());
            shop->MoldsForMakingLocked.emplace_back(engine::CreateObject("Lock", &slot->transform()));
        }
        screen->SetActive(true);
    }
    ~MoldPositionTest() override { engine::SetCurrentStore(nullptr); }

    std::string Key(int position) {
        return ObjectItemKey(*shop->MoldsForMakingLocked[position], ItemKeySuffix::Shop);
    }

    testkit::Harness h;
    ShopController* shop = nullptr;
};

TEST_F(MoldPositionTest, TheMoldsPositionIsItsPriceOverThreeHundred) {
    struct Case {
        int price;
        int position;
    };
    // The division drops the remainder: 299 gives 0, 599 gives 1 and 1199 gives 3, while 300 and
    // 600 are the first prices of positions 1 and 2.
    for (const Case c : {Case{299, 0}, Case{300, 1}, Case{599, 1}, Case{600, 2}, Case{1199, 3}}) {
        SCOPED_TRACE(c.price);
        // Each case needs an empty list of bought molds and four closed locks. Otherwise an
        // earlier purchase would show up in the stored text and in the checks of the other locks.
        engine::SetCurrentStore(engine::Store::InMemory());
        for (auto& lock : shop->MoldsForMakingLocked) lock->SetActive(true);
        // Exactly the price is enough; the balance ends at 0.
        engine::Prefs().SetInt("coins", c.price);
        shop->MoldsForMakingBuy(c.price);
        EXPECT_EQ(engine::Prefs().GetInt("coins"), 0);
        EXPECT_EQ(engine::Prefs().GetString("MoldsForMakingBought"), std::to_string(c.position));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shop->MoldsForMakingLocked[i]->activeSelf(), i != c.position) << i;
            EXPECT_EQ(engine::Prefs().GetInt(Key(i)), i == c.position ? 1 : 0) << i;
        }
        EXPECT_EQ(shop->Coins->text, "0");
        EXPECT_FALSE(shop->NotEnoughCash->activeSelf());
    }
}

TEST_F(MoldPositionTest, APriceBeyondTheListIsAConfigurationErrorAndCostsNothing) {
    engine::Prefs().SetInt("coins", 5000);
    shop->MoldsForMakingBuy(1200);  // position 4 of four molds
    // This gives position -1, before the start of the list. It is refused like the one beyond the
    // end, which makes two errors.
    shop->MoldsForMakingBuy(-300);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 5000);
    EXPECT_FALSE(engine::Prefs().HasKey("MoldsForMakingBought"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "MoldsForMakingLocked"), 2);
}

TEST_F(MoldPositionTest, AKnifeBuyWithoutAPressedButtonIsRefused) {
    engine::Prefs().SetInt("coins", 5000);
    // The price alone does not tell which knife is meant. With 5000 coins at hand, the refusal
    // cannot come from a lack of money.
    shop->KnifeBuy(300);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 5000);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "KnifeBuy"), 1);
}

}  // namespace
}  // namespace lather
