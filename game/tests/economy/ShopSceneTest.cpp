/*
 * Plays the main menu's shop through the shipped scenes: buttons are pressed by their path, and
 * the result is read back from the stored preferences, the labels, the sounds and the log. Each
 * test goes through OpenShop, which stores a balance, loads the menu and opens the panel, so a
 * value the menu needs from the start, such as the day, is written before that call. The store
 * outlives a scene load, which is how a purchase reaches a reloaded menu or the cutting scene.
 */
#include <string>
#include <vector>

#include "engine/anim/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/economy/ShopController.h"
#include "game/tests/economy/ContentFixture.h"

namespace lather {
namespace {

const std::string kShop = "Canvas/Shop/ShopPanel";
// Built from kShop, which has to stay above: namespace-scope strings in one file are initialised
// in the order they are written.
const std::string kKnives = kShop + "/Panels/KnivesPanel/Card";
const std::string kMaking = kShop + "/Panels/MoldsPanel/MakingPanel/Shop";
const std::string kFilling = kShop + "/Panels/MoldsPanel/FillingPanel/FillingShop";
// The cleaver's item key: the same in the shop and on the cutting scene's knife choice.
const std::string kCleaverKey = "LockKnife2 (Transform)Card (Transform)";

// The main menu's shop, as the player reaches it.
class ShopSceneTest : public ShippedScenesTest {
protected:
    // A failed ASSERT in here ends only this helper, so the caller's next lines still run. A
    // second call overwrites the balance that purchases have left.
    void OpenShop(int coins) {
        ASSERT_TRUE(installed);
        engine::Prefs().SetInt("coins", coins);
        ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
        h.StepSeconds(3.2f);  // the loading bar
        ASSERT_TRUE(Click("Canvas/MenuBar/ShopButton"));
        h.Step();
        ASSERT_TRUE(Shown(kShop));
    }
    std::string ShopCoins() {
        return Find(kShop + "/Header/CoinBox/Coins")->GetComponent<engine::Text>()->text;
    }
    std::string MenuCoins() {
        return Find("Canvas/MenuBar/TopBar/CoinBox/Coins")->GetComponent<engine::Text>()->text;
    }
    // Found while the panel is hidden too, so the player can be switched off before a refusal and
    // looked at after the panel has gone.
    engine::TweenAnimation* NotEnoughCashPlayer() {
        return Find(kShop + "/NotEnoughCash")->GetComponent<engine::TweenAnimation>();
    }
};

TEST_F(ShopSceneTest, BuyingAKnifeSpendsItsPriceSetsItsKeyAndHidesItsButton) {
    OpenShop(2000);
    EXPECT_EQ(ShopCoins(), "2000");
    EXPECT_EQ(MenuCoins(), "2000");
    // Taken after the shop has opened, so pulses from the way in don't count and the purchase has
    // to add exactly one.
    const int pulses = Pulses();
    ASSERT_TRUE(Click(kKnives + "/Knife2/Lock"));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 1700);
    EXPECT_EQ(engine::Prefs().GetInt(kCleaverKey), 1);
    EXPECT_EQ(ShopCoins(), "1700");
    EXPECT_FALSE(Shown(kKnives + "/Knife2/Lock"));
    EXPECT_TRUE(Shown(kKnives + "/Knife3/Lock"));
    EXPECT_EQ(LastEffect(), SoundManager::instance->UnlockSound);
    EXPECT_EQ(Pulses(), pulses + 1);
    EXPECT_FALSE(Shown(kShop + "/NotEnoughCash"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(ShopSceneTest, TooFewCoinsChangeNothingAndShowTheNotEnoughCoinsPanelForASecond) {
    struct Case {
        std::string button;
        int coins;
        bool playsAnimation;  // a mold's refusal starts the panel's animation; a knife's leaves it as it was
    };
    // Each balance is one coin short: the knife costs 300 and the mold 450, so a comparison off by
    // one would let the purchase through.
    const std::vector<Case> cases = {{kKnives + "/Knife2/Lock", 299, false},
                                     {kMaking + "/Item5/Lock", 449, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        OpenShop(c.coins);
        // Only the mold's path contains "Item"; its button lies behind the second tab and has to
        // be brought into view first.
        if (c.button.find("Item") != std::string::npos) {
            ASSERT_TRUE(Click(kShop + "/Tabs/MoldsTab"));
        }
        // Switched off by hand, so that an enabled player after the press can only come from the
        // refusal itself.
        NotEnoughCashPlayer()->SetEnabled(false);
        // A key written with the value 0 shows up in this list, where reading the value back could
        // miss it.
        const std::vector<std::string> keysBefore = engine::Prefs().Keys();
        ASSERT_TRUE(Click(c.button));
        EXPECT_EQ(engine::Prefs().Keys(), keysBefore);
        EXPECT_EQ(engine::Prefs().GetInt("coins"), c.coins);
        EXPECT_EQ(ShopCoins(), std::to_string(c.coins));
        EXPECT_TRUE(Shown(c.button));
        EXPECT_TRUE(Shown(kShop + "/NotEnoughCash"));
        EXPECT_EQ(NotEnoughCashPlayer()->enabled(), c.playsAnimation);
        EXPECT_EQ(LastEffect(), SoundManager::instance->InsufficientCash);
        // The two looks, 0.9 s and 1.1 s after the press, bracket the second the panel stays up.
        h.StepSeconds(0.9f);
        EXPECT_TRUE(Shown(kShop + "/NotEnoughCash"));
        h.StepSeconds(0.2f);
        EXPECT_FALSE(Shown(kShop + "/NotEnoughCash"));
        EXPECT_FALSE(NotEnoughCashPlayer()->enabled());
    }
}

// Positions count from 0 within one kind: of the items bought here, Item4 is 0, Item5 is 1 and
// Item7 is 3, the number in the name less 4. A purchase leaves two traces, its position in the
// kind's comma-separated list and a key of its own set to 1.
TEST_F(ShopSceneTest, MoldsOfBothKindsAreBoughtByPositionAndListed) {
    OpenShop(5000);
    ASSERT_TRUE(Click(kShop + "/Tabs/MoldsTab"));
    ASSERT_TRUE(Click(kMaking + "/Item5/Lock"));  // 450: position 1
    ASSERT_TRUE(Click(kMaking + "/Item7/Lock"));  // 1000: position 3
    EXPECT_EQ(engine::Prefs().GetString("MoldsForMakingBought"), "1,3");
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 5000 - 450 - 1000);
    EXPECT_FALSE(Shown(kMaking + "/Item5/Lock"));
    EXPECT_FALSE(Shown(kMaking + "/Item7/Lock"));
    // The key strings together the overlay, its parent and its grandparent: Lock, Item5, Shop. The
    // filling molds hang under FillingShop instead, which is all that separates the two Item4 keys
    // below.
    EXPECT_EQ(engine::Prefs().GetInt("LockItem5 (Transform)Shop (Transform)"), 1);

    ASSERT_TRUE(Click(kShop + "/Panels/MoldsPanel/Categories/FillingTab"));
    ASSERT_TRUE(Shown(kFilling));
    ASSERT_TRUE(Click(kFilling + "/Item4/Lock"));  // 200: position 0
    EXPECT_EQ(engine::Prefs().GetString("MoldsForFillingBought"), "0");
    EXPECT_EQ(engine::Prefs().GetInt("LockItem4 (Transform)FillingShop (Transform)"), 1);
    // The two kinds keep apart: the mold for making at the same place is still for sale.
    EXPECT_FALSE(engine::Prefs().HasKey("LockItem4 (Transform)Shop (Transform)"));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 5000 - 450 - 1000 - 200);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// A purchase hides its overlay at once, so only a reload can show that newly built overlays take
// their state from the store.
TEST_F(ShopSceneTest, ReenteringTheShopShowsWhatWasBoughtOrUnlockedAsOpen) {
    OpenShop(3000);
    ASSERT_TRUE(Click(kKnives + "/Knife3/Lock"));
    ASSERT_TRUE(Click(kShop + "/Tabs/MoldsTab"));
    ASSERT_TRUE(Click(kMaking + "/Item6/Lock"));
    // Claimed from the unlock bar on another day: the golden knife's overlay on the knife choice.
    engine::Prefs().SetInt("LockKnife5 (Transform)Card (Transform)Bought", 1);

    // The steps of OpenShop written out, since calling it would store a fresh balance over the
    // 1750 coins that are left.
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    h.StepSeconds(3.2f);
    ASSERT_TRUE(Click("Canvas/MenuBar/ShopButton"));
    h.Step();
    EXPECT_FALSE(Find(kKnives + "/Knife3/Lock")->activeSelf());
    EXPECT_FALSE(Find(kKnives + "/Knife5/Lock")->activeSelf());
    EXPECT_TRUE(Find(kKnives + "/Knife2/Lock")->activeSelf());
    EXPECT_TRUE(Shown(kShop + "/Panels/KnivesPanel"));  // the layout starts afresh, on its first tab
    ASSERT_TRUE(Click(kShop + "/Tabs/MoldsTab"));
    h.Step();
    EXPECT_FALSE(Find(kMaking + "/Item6/Lock")->activeSelf());
    EXPECT_TRUE(Find(kMaking + "/Item5/Lock")->activeSelf());
    EXPECT_EQ(ShopCoins(), std::to_string(3000 - 500 - 750));
}

// The day label never reads a day before the first: a new player on "Level 1" is on day 1.
TEST_F(ShopSceneTest, TheDayLabelStartsAtTheFirstDay) {
    const struct {
        int titleday;
        const char* shown;
    } cases[] = {{0, "DAY  1"}, {1, "DAY  1"}, {2, "DAY  2"}};
    for (const auto& c : cases) {
        // Stored before OpenShop, whose load gives every row a newly built label.
        engine::Prefs().SetInt("titleday", c.titleday);
        OpenShop(0);
        EXPECT_EQ(Find(kShop + "/Header/Days")->GetComponent<engine::Text>()->text, c.shown)
            << "titleday " << c.titleday;
    }
}

TEST_F(ShopSceneTest, TabsShowTheirPanelAndLightUp) {
    engine::Prefs().SetInt("titleday", 3);
    OpenShop(0);
    EXPECT_EQ(Find(kShop + "/Header/Days")->GetComponent<engine::Text>()->text, "DAY  3");
    auto tabSprite = [&](const std::string& tab) {
        return Find(tab)->GetComponent<engine::Image>()->sprite->name;
    };
    const std::string knivesTab = kShop + "/Tabs/KnivesTab", moldsTab = kShop + "/Tabs/MoldsTab";
    EXPECT_EQ(tabSprite(knivesTab), "tab_selected");
    const int pulses = Pulses();
    ASSERT_TRUE(Click(moldsTab));
    EXPECT_EQ(Pulses(), pulses + 1);
    EXPECT_TRUE(Shown(kShop + "/Panels/MoldsPanel"));
    EXPECT_FALSE(Shown(kShop + "/Panels/KnivesPanel"));
    EXPECT_EQ(tabSprite(moldsTab), "tab_selected");
    EXPECT_EQ(tabSprite(knivesTab), "tab_unselected");
    EXPECT_EQ(ShopController::Instance->selectedIndex(), 1);
    EXPECT_EQ(ShopController::Instance->selectedTab(), Find(moldsTab));
    // The colours are compared with the controller's own fields, so recolouring the shop's data
    // doesn't break the test.
    EXPECT_EQ(Find(moldsTab + "/Icon")->GetComponent<engine::Image>()->color,
              ShopController::Instance->ActiveSpriteColor);
    EXPECT_EQ(Find(knivesTab + "/Icon")->GetComponent<engine::Image>()->color,
              ShopController::Instance->NonActiveSpriteColor);

    const std::string categories = kShop + "/Panels/MoldsPanel/Categories";
    ASSERT_TRUE(Click(categories + "/FillingTab"));
    EXPECT_TRUE(Shown(kShop + "/Panels/MoldsPanel/FillingPanel"));
    EXPECT_FALSE(Shown(kShop + "/Panels/MoldsPanel/MakingPanel"));
    EXPECT_EQ(tabSprite(categories + "/FillingTab"), "tab_selected");
    EXPECT_EQ(tabSprite(categories + "/MakingTab"), "tab_unselected");
    EXPECT_EQ(tabSprite(categories + "/FillingTab/Icon"), "icon_soap");
    EXPECT_EQ(tabSprite(categories + "/MakingTab/Icon"), "icon_mold_inactive");
    ASSERT_TRUE(Click(knivesTab));
    EXPECT_TRUE(Shown(kShop + "/Panels/KnivesPanel"));
    EXPECT_FALSE(Shown(kShop + "/Panels/MoldsPanel"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(ShopSceneTest, TheFreeCoinsOfTheShopPayFiftyAfterTheAdvertAndBothBalancesShowIt) {
    OpenShop(0);
    ASSERT_TRUE(Click(kShop + "/Header/FreeCoins"));
    ASSERT_TRUE(Shown(kShop + "/FreeCoinsOffer"));
    ASSERT_TRUE(Find(kShop + "/FreeCoinsOffer/Card/Watch")->GetComponent<engine::Button>()->interactable);
    ASSERT_TRUE(Click(kShop + "/FreeCoinsOffer/Card/Watch"));
    EXPECT_FALSE(Shown(kShop + "/FreeCoinsOffer"));
    // The press closes the offer at once but pays nothing; the 50 coins come when the advert has
    // run, within the 5.2 s stepped next.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 0);
    h.StepSeconds(5.2f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 50);
    EXPECT_EQ(MenuCoins(), "50");
    EXPECT_EQ(ShopCoins(), "50");
}

// The 100 coins are earned while the shop is closed, after its label was last seen at 20; opening
// it has to bring the label to 120. The ASSERTs on the way settle the stored and the menu's
// balance first.
TEST_F(ShopSceneTest, ReopenedAfterCoinsCameElsewhereTheShopShowsTheStoredBalance) {
    OpenShop(20);
    ASSERT_EQ(ShopCoins(), "20");
    ASSERT_TRUE(Click(kShop + "/Header/Close"));
    ASSERT_FALSE(Shown(kShop));
    // The menu's free coins: 100 for the first advert.
    ASSERT_TRUE(Click("Canvas/MenuBar/FreeCoinsButton"));
    ASSERT_TRUE(Click("Canvas/FreeReward/FreeRewardPanel/Card/Ad0"));
    h.StepSeconds(5.2f);
    ASSERT_EQ(engine::Prefs().GetInt("coins"), 120);
    ASSERT_EQ(MenuCoins(), "120");
    ASSERT_TRUE(Click("Canvas/MenuBar/ShopButton"));
    h.Step();
    ASSERT_TRUE(Shown(kShop));
    EXPECT_EQ(ShopCoins(), "120");
}

TEST_F(ShopSceneTest, AfterAPurchaseTheMenuShowsTheStoredBalanceOnceTheShopCloses) {
    OpenShop(2000);
    ASSERT_TRUE(Click(kKnives + "/Knife2/Lock"));
    ASSERT_EQ(engine::Prefs().GetInt("coins"), 1700);
    ASSERT_TRUE(Click(kShop + "/Header/Close"));
    EXPECT_EQ(MenuCoins(), "1700");
}

TEST_F(ShopSceneTest, AKnifeBoughtInTheShopIsOfferedInTheKnifeChoiceAndUsedOnceChosen) {
    OpenShop(400);
    // 300 of the 400 coins go; the load that follows drops the menu, and the stored key carries
    // the knife over.
    ASSERT_TRUE(Click(kKnives + "/Knife2/Lock"));
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step(2);  // the knife choice opens in the first frame, its overlays start in the next
    const std::string choice = "Canvas/KnifeSelectionPanel/Card/";
    ASSERT_TRUE(Shown(choice + "Knife2"));
    EXPECT_FALSE(Shown(choice + "Knife2/Lock"));
    EXPECT_TRUE(Shown(choice + "Knife3/Lock"));
    EXPECT_EQ(Find(choice + "Knife3/Lock/HowToGet")->GetComponent<engine::Text>()->text,
              "Shop 500\nor day 4");
    ASSERT_TRUE(Click(choice + "Knife2"));
    // The number in the button's name, the stored choice and the index into Knives are the same 2.
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 2);
    EXPECT_EQ(SoapCuttingController::Instance->CurrentKnife.Get(),
              SoapCuttingController::Instance->Knives[2].Get());
    // A locked one is not chosen: its overlay takes the press.
    EXPECT_TRUE(Click(choice + "Knife3/Lock"));
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 2);
}

}  // namespace
}  // namespace lather
