/*
 * Checks two halves of the item unlocking on objects built by hand, with an in-memory store. The
 * panel's half stores a day, runs the bar and steps time: a full bar marks the next item as
 * unlocked, and a claim marks it as bought. The overlays' half stores such marks and then starts a
 * component to see whether it hides its object. The two meet in the keys ObjectItemKey makes from
 * an overlay, so the names of an overlay and of the objects above it matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/economy/ButtonsUnlocker.h"
#include "game/economy/ItemLockStatus_personal.h"
#include "game/economy/ObjectItemKey.h"
#include "game/economy/SelectionButtonUnlock.h"
#include "game/economy/ShopVerify.h"
#include "game/economy/UnlockPanel.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

class EconomyTest : public ::testing::Test {
protected:
    EconomyTest() {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
    }
    ~EconomyTest() override { engine::SetCurrentStore(nullptr); }

    // An overlay named `name` under "<parent>/<grandparent>", like a lock on a selection button.
    engine::GameObject* Overlay(const std::string& name, const std::string& parent,
                                const std::string& grandparent) {
        // Built from the top down, since a parent is given at creation. Each call makes three new
        // objects even when the names repeat; overlays with equal names then share one key.
        engine::GameObject* top = engine::CreateObject(grandparent);
        engine::GameObject* button = engine::CreateObject(parent, &top->transform());
        return engine::CreateObject(name, &button->transform());
    }

    testkit::Harness h;
};

// The finish screen's bar and panel with 12 items, each with a knife overlay in the shop and one
// on the cutting scene's selection buttons.
class UnlockPanelTest : public EconomyTest {
protected:
    // Wires the fields by hand in place of a scene. Callers step a frame afterwards so the
    // component can start; ItemUnlockCount, which decides the extra buttons then, has to be stored
    // before that. A second call replaces `panel`, while the stored values remain.
    UnlockPanel* MakePanel() {
        engine::GameObject* screen = engine::CreateObject("FinishScreen");
        panel = screen->AddComponent<UnlockPanel>();
        auto image = [&](const char* imageName) {
            return engine::CreateObject(imageName, &screen->transform())->AddComponent<engine::Image>();
        };
        panel->fillbar = image("Bar");
        panel->fillbar->fillAmount = 0;
        panel->PercentageText =
            engine::CreateObject("Percent", &screen->transform())->AddComponent<engine::Text>();
        panel->ItemFillBarImage = image("ItemFill");
        panel->ItemFillBarImage->fillAmount = 0;
        panel->ItemFillBarBackImage = image("ItemBack");
        panel->ItemIconImage = image("ItemIcon");
        panel->FilbarParent = engine::CreateObject("BarGroup", &screen->transform());
        panel->UnlockPanelObj = engine::CreateObject("UnlockPanel", &screen->transform());
        panel->UnlockPanelObj->SetActive(false);
        panel->UnlockPanelClaimButton = engine::CreateObject("Claim", &panel->UnlockPanelObj->transform());
        panel->UnlockPanelClaimButton->SetActive(false);
        panel->ClaimAdButton = engine::CreateObject("ClaimAd", &panel->UnlockPanelObj->transform());
        panel->SkipRewardButton = engine::CreateObject("Skip", &panel->UnlockPanelObj->transform());
        // The four lists run in parallel: index i is the picture, its filled version and the two
        // overlays of one item.
        for (int i = 0; i < 12; ++i) {
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name = "Item" + std::to_string(i);
            auto fill = std::make_shared<engine::Sprite>();
            fill->name = "ItemFill" + std::to_string(i);
            panel->ITEMS.push_back(sprite);
            panel->ITEMSFILL.push_back(fill);
            // Same overlay and knife name in both lists; only the grandparent differs, which keeps
            // the shop's key apart from the selection button's.
            panel->UnlockedObjects.emplace_back(Overlay("Lock", "Knife" + std::to_string(i), "ShopKnives"));
            panel->BoughtObjects.emplace_back(Overlay("Lock", "Knife" + std::to_string(i), "KnifeSelection"));
        }
        return panel;
    }

    std::string Key(int item, bool bought, ItemKeySuffix suffix) {
        const auto& list = bought ? panel->BoughtObjects : panel->UnlockedObjects;
        return ObjectItemKey(*list[item], suffix);
    }

    // Runs the bar for a level that ended on `day`.
    void FinishDay(int day) {
        // The day goes in first, as the manager works from the stored one. The call only sets the
        // bar going: the tests step 2 s for the fill and 2 s more for the item's picture.
        engine::Prefs().SetInt("titleday", day);
        panel->UnlockPanelManager();
    }

    UnlockPanel* panel = nullptr;
};

TEST_F(UnlockPanelTest, OddDayFillsToHalfAndUnlocksNothing) {
    MakePanel();
    h.Step();
    // FinishDay would put "titleday" among the new keys; stored ahead of the snapshot, it leaves
    // "fillamount" as the one addition.
    engine::Prefs().SetInt("titleday", 3);
    const std::vector<std::string> keysBefore = engine::Prefs().Keys();
    panel->UnlockPanelManager();
    EXPECT_EQ(engine::Prefs().GetFloat("fillamount"), 0.5f);
    EXPECT_EQ(panel->ItemIconImage->sprite->name, "ItemFill0");
    // Halfway through a 2 s fill towards 0.5, hence 0.25; after 2.1 s the value is compared
    // exactly, so the fill has to land on its target.
    h.StepSeconds(1);
    EXPECT_NEAR(panel->fillbar->fillAmount, 0.25f, 0.01f);
    EXPECT_EQ(panel->PercentageText->text, "50 % ");  // the target throughout, not the value
    h.StepSeconds(1.1f);
    EXPECT_EQ(panel->fillbar->fillAmount, 0.5f);
    EXPECT_EQ(panel->PercentageText->text, "50 % ");
    EXPECT_FALSE(panel->UnlockPanelObj->activeSelf());
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 0);
    std::vector<std::string> keysAfter = engine::Prefs().Keys();
    EXPECT_EQ(keysAfter.size(), keysBefore.size() + 1);  // only "fillamount" was added
}

// UnlockDay counts the items unlocked so far and so is also the index of the next: with 1 stored,
// day 4 unlocks item 1 and raises the count to 2. An odd day brings the bar to half, an even one
// fills it.
TEST_F(UnlockPanelTest, EvenDayFillsTheBarUnlocksTheItemAndOffersItToClaim) {
    engine::Prefs().SetInt("UnlockDay", 1);
    MakePanel();
    h.Step();
    FinishDay(4);
    h.StepSeconds(1.9f);
    EXPECT_FALSE(panel->UnlockPanelObj->activeSelf());
    h.StepSeconds(0.2f);
    EXPECT_EQ(panel->fillbar->fillAmount, 1.0f);
    EXPECT_EQ(panel->PercentageText->text, "100 % ");
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 2);
    EXPECT_EQ(engine::Prefs().GetInt(Key(1, false, ItemKeySuffix::Unlocked)), 1);
    EXPECT_FALSE(engine::Prefs().HasKey(Key(0, false, ItemKeySuffix::Unlocked)));
    EXPECT_TRUE(panel->UnlockPanelObj->activeSelf());
    EXPECT_EQ(panel->ItemFillBarBackImage->sprite->name, "Item1");
    EXPECT_EQ(panel->ItemFillBarImage->sprite->name, "ItemFill1");
    EXPECT_TRUE(h.log().Contains("Open Panel"));
    // The item picture fills in over 2 s from the moment the bar was full, then the claim button shows.
    h.StepSeconds(1.7f);
    EXPECT_FALSE(panel->UnlockPanelClaimButton->activeSelf());
    h.StepSeconds(0.3f);
    EXPECT_EQ(panel->ItemFillBarImage->fillAmount, 1.0f);
    EXPECT_TRUE(panel->UnlockPanelClaimButton->activeSelf());

    // The claim marks both overlays as bought, one key for the shop's and one for the selection
    // button's, and adds to ItemUnlockCount, which the unlocking alone leaves as it was.
    panel->ClaimNewItem();
    EXPECT_EQ(engine::Prefs().GetInt(Key(1, false, ItemKeySuffix::Bought)), 1);
    EXPECT_EQ(engine::Prefs().GetInt(Key(1, true, ItemKeySuffix::Bought)), 1);
    EXPECT_EQ(engine::Prefs().GetInt("ItemUnlockCount"), 1);
    EXPECT_FALSE(panel->UnlockPanelObj->activeSelf());
}

// Twelve items at two days each end on day 24 with index 11. Day 25 has nothing left to fill, so
// even "fillamount" has to keep its value.
TEST_F(UnlockPanelTest, DayTwentyFourUnlocksTheLastItemAndDayTwentyFiveHidesTheBar) {
    engine::Prefs().SetInt("UnlockDay", 11);
    MakePanel();
    h.Step();
    FinishDay(24);
    h.StepSeconds(2.1f);
    EXPECT_EQ(engine::Prefs().GetInt(Key(11, false, ItemKeySuffix::Unlocked)), 1);
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 12);

    const std::vector<std::string> keysBefore = engine::Prefs().Keys();
    const float fillBefore = engine::Prefs().GetFloat("fillamount");
    FinishDay(25);
    EXPECT_FALSE(panel->FilbarParent->activeSelf());
    h.StepSeconds(2.1f);
    EXPECT_EQ(engine::Prefs().Keys(), keysBefore);
    EXPECT_EQ(engine::Prefs().GetFloat("fillamount"), fillBefore);
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 12);
}

// Stored counts near the 32-bit limit stay at it: a signed overflow would be undefined behaviour.
TEST_F(UnlockPanelTest, CountsAtTheLimitStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    engine::Prefs().SetInt("ItemUnlockCount", kMax);
    engine::Prefs().SetInt("UnlockDay", 1);
    MakePanel();
    h.Step();
    FinishDay(4);
    h.StepSeconds(4.1f);
    panel->ClaimNewItem();
    EXPECT_EQ(engine::Prefs().GetInt("ItemUnlockCount"), kMax);

    // Now the count is also an index far beyond the 12 items: the panel has to log an error and
    // leave the count at the limit, as adding 1 would overflow.
    engine::Prefs().SetInt("UnlockDay", kMax);
    FinishDay(6);
    h.StepSeconds(2.1f);
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), kMax);
    EXPECT_GE(h.log().Count(engine::LogLevel::Error), 1) << "no item that far along the list";
}

// The unlocked mark is written when the bar is full, not on the claim, so it survives a skip; the
// bought mark and the count of claims stay untouched.
TEST_F(UnlockPanelTest, SkippingLeavesTheItemUnlockedButNotBought) {
    MakePanel();
    h.Step();
    FinishDay(2);
    h.StepSeconds(4.2f);
    panel->SkipReward();
    EXPECT_FALSE(panel->UnlockPanelObj->activeSelf());
    EXPECT_EQ(engine::Prefs().GetInt(Key(0, false, ItemKeySuffix::Unlocked)), 1);
    EXPECT_FALSE(engine::Prefs().HasKey(Key(0, false, ItemKeySuffix::Bought)));
    EXPECT_EQ(engine::Prefs().GetInt("ItemUnlockCount"), 0);
}

TEST_F(UnlockPanelTest, LeavingBeforeTheBarIsFullUnlocksNothingAndTheNextEvenDayUnlocksThatItem) {
    MakePanel();
    h.Step();
    FinishDay(2);
    h.StepSeconds(1);
    // `panel` must not be used from here until MakePanel sets it again. The 2 s stepped next run
    // past the moment the bar would have been full, so a fill that outlived its panel would show
    // up in UnlockDay.
    engine::Destroy(&panel->gameObject());
    h.StepSeconds(2);
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 0);
    MakePanel();
    h.Step();
    FinishDay(4);
    h.StepSeconds(2.1f);
    EXPECT_EQ(engine::Prefs().GetInt(Key(0, false, ItemKeySuffix::Unlocked)), 1);
    EXPECT_EQ(engine::Prefs().GetInt("UnlockDay"), 1);
}

struct ExtraButtonsCase {
    int claimed;
    bool shown;
};

// Test names show the case, not its bytes.
void PrintTo(const ExtraButtonsCase& c, std::ostream* os) {
    *os << c.claimed << "Claimed";
}

class UnlockPanelButtonsTest : public UnlockPanelTest,
                               public ::testing::WithParamInterface<ExtraButtonsCase> {};

TEST_P(UnlockPanelButtonsTest, TheFirstTwoClaimsOfferOnlyTheClaimButton) {
    // With no claims the key is left out altogether, as for a new player, so the panel has to take
    // a missing count as 0.
    if (GetParam().claimed > 0) engine::Prefs().SetInt("ItemUnlockCount", GetParam().claimed);
    MakePanel();
    h.Step();
    EXPECT_EQ(panel->ClaimAdButton->activeSelf(), GetParam().shown);
    EXPECT_EQ(panel->SkipRewardButton->activeSelf(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Claims, UnlockPanelButtonsTest,
                         ::testing::Values(ExtraButtonsCase{0, false}, ExtraButtonsCase{1, false},
                                           ExtraButtonsCase{2, true}));

TEST_F(UnlockPanelTest, AnItemListShorterThanTheProgressIsAClearErrorNotACrash) {
    MakePanel();
    // Entries 0 to 2 remain while UnlockDay asks for index 5. The error comes as the bar starts,
    // and the time stepped after it takes the fill past its end, where the short list must not
    // crash it either.
    panel->ITEMSFILL.resize(3);
    engine::Prefs().SetInt("UnlockDay", 5);
    h.Step();
    FinishDay(12);
    EXPECT_TRUE(h.log().Contains("ITEMSFILL has no entry for item 5 (it holds 3)"));
    h.StepSeconds(2.1f);
}

// Each overlay kind against the stored state of its item.
struct OverlayCase {
    const char* kind;
    int shopValue;      // "{0}{1}{2}", 0: never written
    int boughtValue;    // "...Bought"
    int unlockedValue;  // "...Unlocked"
    bool visible;
};

// Test names show the case, not its bytes.
void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.kind;
}

class LockOverlayTest : public EconomyTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(LockOverlayTest, OverlayHidesItselfByItsOwnKeyWhenItStarts) {
    const OverlayCase c = GetParam();
    engine::GameObject* overlay = Overlay("Lock", "Knife3", "KnifeSelection");
    auto store = [&](ItemKeySuffix suffix, int value) {
        if (value != 0) engine::Prefs().SetInt(ObjectItemKey(*overlay, suffix), value);
    };
    store(ItemKeySuffix::Shop, c.shopValue);
    store(ItemKeySuffix::Bought, c.boughtValue);
    store(ItemKeySuffix::Unlocked, c.unlockedValue);
    const std::string kind = c.kind;
    if (kind == "ShopVerify") overlay->AddComponent<ShopVerify>();
    if (kind == "ButtonsUnlocker") overlay->AddComponent<ButtonsUnlocker>();
    if (kind == "SelectionButtonUnlock") overlay->AddComponent<SelectionButtonUnlock>();
    if (kind == "ItemLockStatus_personal") overlay->AddComponent<ItemLockStatus_personal>();
    h.Step();
    EXPECT_EQ(overlay->activeSelf(), c.visible);
}

// ShopVerify hides on its own key at 1 and at 3 and ignores the other two. ButtonsUnlocker hides
// on a bought or an unlocked mark of 1, SelectionButtonUnlock on a bought one only, and both stay
// visible at 2. ItemLockStatus_personal hides with nothing stored. The index in the name keeps
// apart the rows of one kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LockOverlayTest,
    ::testing::Values(
        OverlayCase{"ShopVerify", 0, 0, 0, true}, OverlayCase{"ShopVerify", 1, 0, 0, false},
        OverlayCase{"ShopVerify", 3, 0, 0, false}, OverlayCase{"ShopVerify", 0, 1, 1, true},
        OverlayCase{"ButtonsUnlocker", 0, 0, 0, true}, OverlayCase{"ButtonsUnlocker", 0, 1, 0, false},
        OverlayCase{"ButtonsUnlocker", 0, 0, 1, false}, OverlayCase{"ButtonsUnlocker", 0, 2, 0, true},
        OverlayCase{"ButtonsUnlocker", 1, 0, 0, true}, OverlayCase{"SelectionButtonUnlock", 0, 1, 0, false},
        OverlayCase{"SelectionButtonUnlock", 0, 0, 1, true},
        OverlayCase{"SelectionButtonUnlock", 0, 2, 0, true},
        OverlayCase{"ItemLockStatus_personal", 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + std::to_string(info.index); });

// The mark is written through shopLock and read through twin, another object with the same three
// names; Knife4 differs in one of them and stays locked.
TEST_F(EconomyTest, OverlaysWithTheSameNameUnderLikeNamedParentsShareOneState) {
    engine::GameObject* shopLock = Overlay("Lock", "Knife3", "KnifeSelection");
    engine::GameObject* twin = Overlay("Lock", "Knife3", "KnifeSelection");
    engine::GameObject* other = Overlay("Lock", "Knife4", "KnifeSelection");
    engine::Prefs().SetInt(ObjectItemKey(*shopLock, ItemKeySuffix::Bought), 1);
    twin->AddComponent<SelectionButtonUnlock>();
    other->AddComponent<SelectionButtonUnlock>();
    h.Step();
    EXPECT_FALSE(twin->activeSelf());
    EXPECT_TRUE(other->activeSelf());
}

// Showing the overlay again makes it hide again within a frame and leaves isItemUnlocked false;
// UnlockItem sets the flag and hides it at once, with no frame stepped.
TEST_F(EconomyTest, OpenItemOverlayHidesEveryTimeItIsShown) {
    engine::GameObject* overlay = Overlay("Lock", "Knife0", "KnifeSelection");
    auto* open = overlay->AddComponent<ItemLockStatus_personal>();
    h.Step();
    EXPECT_FALSE(overlay->activeSelf());
    overlay->SetActive(true);
    h.Step();
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(open->isItemUnlocked);
    overlay->SetActive(true);
    open->UnlockItem();
    EXPECT_TRUE(open->isItemUnlocked);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace lather
