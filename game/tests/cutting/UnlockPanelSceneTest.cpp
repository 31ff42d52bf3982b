#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/store/Store.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/economy/UnlockPanel.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

struct UnlockCase {
    int dayBefore;       // "titleday" before the level: the level makes it even
    int unlockedBefore;  // "UnlockDay": the item the bar is filling toward
    const char* name;    // what the panel calls that item
};

// The shipped cutting scene on the level that fills the unlock bar, played by the bot.
class UnlockPanelSceneTest : public ::testing::TestWithParam<UnlockCase> {
protected:
    UnlockPanelSceneTest() { installed = test::StartShippedGame(h, 1); }
    ~UnlockPanelSceneTest() override { engine::SetCurrentStore(nullptr); }

    engine::GameObject* Find(const std::string& path) { return test::FindPath(h.runtime(), path); }

    testkit::Harness h;
    bool installed = false;
};

TEST_P(UnlockPanelSceneTest, TheNewItemPanelNamesTheItemOffersTheClaimAndKeepsTheGiftOffTheCard) {
    ASSERT_TRUE(installed);
    const UnlockCase c = GetParam();
    engine::Prefs().SetInt("titleday", c.dayBefore);
    engine::Prefs().SetInt("UnlockDay", c.unlockedBefore);
    engine::Random::Seed(3);
    engine::GameObject* botObject = h.runtime().CreateObject("AutoplayBot");
    h.runtime().DontDestroyOnLoad(botObject);
    botObject->AddComponent<AutoplayBot>();
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    const std::string card = "Canvas/FinishPanel/Unlock/UnlockPanelObj/Card";
    engine::GameObject* panel = Find("Canvas/FinishPanel/Unlock/UnlockPanelObj");
    ASSERT_TRUE(panel);
    ASSERT_TRUE(h.StepUntil([&] { return panel->activeInHierarchy(); }, 4000)) << "the panel never opened";

    // The level's own knife button has no place on its finish screen.
    engine::GameObject* knifeButton = Find("Canvas/ChangeKnife");
    ASSERT_TRUE(knifeButton);
    EXPECT_FALSE(knifeButton->activeInHierarchy());

    engine::GameObject* name = Find(card + "/ItemName");
    ASSERT_TRUE(name && name->activeInHierarchy());
    EXPECT_EQ(name->GetComponent<engine::Text>()->text, c.name);
    // The gift of the level would stand over the card's top; it waits out of sight.
    engine::GameObject* gift = SoapCuttingController::Instance->CurrentGiftItem.Get();
    ASSERT_TRUE(gift);
    EXPECT_FALSE(gift->activeInHierarchy());

    engine::GameObject* claim = Find(card + "/ClaimButton");
    ASSERT_TRUE(claim);
    ASSERT_TRUE(h.StepUntil([&] { return claim->activeInHierarchy(); }, 130)) << "no claim after the fill";
    ASSERT_TRUE(h.StepUntil([&] { return !panel->activeInHierarchy(); }, 300)) << "the bot never claimed";
    EXPECT_EQ(engine::Prefs().GetInt("ItemUnlockCount"), 1);
    EXPECT_TRUE(gift->activeInHierarchy()) << "the gift did not come back after the claim";
}

INSTANTIATE_TEST_SUITE_P(Items, UnlockPanelSceneTest,
                         ::testing::Values(UnlockCase{1, 0, "Cleaver"}, UnlockCase{7, 3, "Golden knife"}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.dayBefore + 1); });

}  // namespace
}  // namespace lather
