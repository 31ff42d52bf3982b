/*
 * Runs shipped scenes end to end and checks what the finish panel's two buttons and the main
 * menu's free coins do to the stored balance. PlayToFinishPanel lets the bot play a level and
 * hands over once the pay is counted; a test then presses Claim2X or NoThanks and steps simulated
 * time past the advert. Results are read from the stored "coins", "level" and "thisSession" and
 * from the texts on screen. Every step is relative to the press: the reward comes about 5 s after
 * it and the move to the next scene 1 s later, so the odd step lengths bracket those two moments.
 */
#include <ostream>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/CurrentLevelCoinsGeneration.h"
#include "game/economy/RewardPanelController.h"
#include "game/economy/getTopBarInfo.h"
#include "game/tests/economy/ContentFixture.h"

namespace lather {
namespace {

const std::string kButtons = "Canvas/FinishPanel/RewardButtons";

// A level of a shipped cutting scene played by the bot (which waits 30 s on the finish panel
// before it presses "No thanks"), up to its counted pay.
class DoubleCoinsSceneTest : public ShippedScenesTest {
protected:
    // Plays `scene` until its finish panel shows the whole pay; returns the pay.
    int PlayToFinishPanel(const std::string& scene) {
        // Checks here are EXPECT and not ASSERT because a gtest fatal assertion needs a function
        // returning void. After a failure this method therefore runs on, and callers guard the
        // returned pay themselves.
        EXPECT_TRUE(installed);
        engine::Random::Seed(2);
        engine::GameObject* bot = h.runtime().CreateObject("AutoplayBot");
        // The bot is created before the scene loads and has to outlive that load, and later ones,
        // to play on.
        h.runtime().DontDestroyOnLoad(bot);
        bot->AddComponent<AutoplayBot>();
        EXPECT_TRUE(h.runtime().LoadSceneNow(scene));
        // Both keys must be absent at the start, or the wait ends at once. The balance also starts
        // at nothing, which is why the tests can expect "coins" to equal the pay, then exactly
        // twice it.
        const bool finished = h.StepUntil(
            [&] { return engine::Prefs().HasKey("thisSession") && engine::Prefs().HasKey("coins"); }, 4000);
        EXPECT_TRUE(finished) << scene;
        h.StepSeconds(4.0f);  // the count-up ends
        const int pay = engine::Prefs().GetInt("thisSession");
        EXPECT_EQ(PayText(scene), std::to_string(pay));
        EXPECT_TRUE(Shown(kButtons + "/Claim2X"));
        EXPECT_TRUE(Shown(kButtons + "/NoThanks"));
        return pay;
    }
    // The scene named must be the one loaded, since Instance is used unchecked. The bonus level
    // keeps its finish text in a controller of its own; the other scenes share one. A missing text
    // reads as "", so a comparison fails instead of crashing.
    std::string PayText(const std::string& scene) {
        engine::Text* text = scene == "Bonuslevel"
                                 ? BonusLevelController::Instance->FinishCoins.Get()
                                 : CurrentLevelCoinsGeneration::Instance->CurrentCoinsText.Get();
        return text ? text->text : "";
    }
    std::string TopBarCoins() { return getTopBarInfo::Instance->Coins->text; }
    // The controller sits on the Claim2X button itself. Find also reaches inactive objects, so
    // this still works after the reward has switched the button off.
    RewardPanelController* Panel() {
        return Find(kButtons + "/Claim2X")->GetComponent<RewardPanelController>();
    }
};

TEST_F(DoubleCoinsSceneTest, TheDoubleCoinsButtonPaysTheLevelAgainOnceShowsTwiceThePayAndMovesOn) {
    const int pay = PlayToFinishPanel("SoapCutting");
    // A pay of 0 would make the pay and its double the same number, and the checks below would
    // prove nothing.
    ASSERT_GE(pay, 20);
    const int level = engine::Prefs().GetInt("level");
    ASSERT_TRUE(Find(kButtons + "/Claim2X")->GetComponent<engine::Button>()->interactable);
    ASSERT_TRUE(Click(kButtons + "/Claim2X"));
    EXPECT_FALSE(Shown(kButtons + "/Claim2X"));  // the pressed button hides at once; the advert shows
    EXPECT_TRUE(Shown(kButtons + "/NoThanks"));
    EXPECT_EQ(network().adState(), engine::TestAdNetwork::AdState::Showing);
    // At 4.9 s after the press nothing is paid yet; at 5.1 s the double is. With a pay of 40 the
    // balance goes from 40 to 80.
    h.StepSeconds(4.9f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
    h.StepSeconds(0.2f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 2 * pay);
    EXPECT_EQ(TopBarCoins(), std::to_string(2 * pay));
    EXPECT_EQ(PayText("SoapCutting"), std::to_string(2 * pay));
    EXPECT_FALSE(Find(kButtons + "/Claim2X")->activeSelf());
    EXPECT_FALSE(Find(kButtons + "/NoThanks")->activeSelf());
    // A second report of the same reward pays nothing more and moves on no second time.
    Panel()->DoubleCoins("Reward received");
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 2 * pay);
    h.StepSeconds(0.7f);  // the move waits 1000 ms from the reward, which came within the last 0.2 s
    EXPECT_EQ(engine::Prefs().GetInt("level"), level);
    h.StepSeconds(0.4f);
    EXPECT_EQ(engine::Prefs().GetInt("level"), level + 1);
    // Two more seconds would show a second move, had the repeated report above started one.
    h.StepSeconds(2.0f);
    EXPECT_EQ(engine::Prefs().GetInt("level"), level + 1);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 2 * pay);
    EXPECT_EQ(h.runtime().ActiveScene().name, "SoapCutting");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(DoubleCoinsSceneTest, InTheBonusLevelTheFinishTextShowsTwiceThePayAndTheCuttingSceneLoads) {
    const int pay = PlayToFinishPanel("Bonuslevel");
    ASSERT_GT(pay, 0);
    ASSERT_TRUE(Click(kButtons + "/Claim2X"));
    // The advert has paid by 5.2 s. The scene is still the bonus level at 5.9 s and has changed by
    // 6.1 s, which is the 5 s advert plus the 1 s wait.
    h.StepSeconds(5.2f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 2 * pay);
    EXPECT_EQ(PayText("Bonuslevel"), std::to_string(2 * pay));
    EXPECT_EQ(TopBarCoins(), std::to_string(2 * pay));
    h.StepSeconds(0.7f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "Bonuslevel");
    h.StepSeconds(0.2f);
    EXPECT_EQ(h.runtime().ActiveScene().name, "SoapCutting");
}

TEST_F(DoubleCoinsSceneTest, ARewardThatComesAfterItsSceneIsGonePaysNothingAndBreaksNothing) {
    const int pay = PlayToFinishPanel("SoapCutting");
    ASSERT_TRUE(Click(kButtons + "/Claim2X"));
    // The scene is left 1 s into the advert, and the 5 s stepped afterwards carry time past the
    // moment the reward arrives.
    h.StepSeconds(1.0f);
    // The bot would take the menu's daily reward; only the late double coins are watched here.
    engine::Destroy(h.runtime().Find("AutoplayBot"));
    h.runtime().LoadScene("MainMenu");
    h.StepSeconds(5.0f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
    EXPECT_TRUE(h.log().Contains("came after their panel was gone"));
    EXPECT_EQ(h.runtime().ActiveScene().name, "MainMenu");
}

TEST_F(DoubleCoinsSceneTest, WithNoAdvertReadyTheButtonIsOffAndTheBotStillMovesOn) {
    // Set before the scene loads, because the button is switched on or off by whether an advert is
    // ready when its panel opens.
    network().failLoads = true;
    const int pay = PlayToFinishPanel("SoapCutting");
    EXPECT_FALSE(Find(kButtons + "/Claim2X")->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(Click(kButtons + "/Claim2X"));
    const int level = engine::Prefs().GetInt("level");
    // Nobody presses anything here: the level can rise only once the bot's own wait on the finish
    // panel has run out and it takes "No thanks".
    ASSERT_TRUE(h.StepUntil([&] { return engine::Prefs().GetInt("level") == level + 1; }, 40 * 60));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
}

TEST_F(DoubleCoinsSceneTest, TheBotThatClosesTheAdvertEarlyStillReachesTheNextLevel) {
    ASSERT_TRUE(installed);
    engine::Random::Seed(3);
    engine::GameObject* object = h.runtime().CreateObject("AutoplayBot");
    h.runtime().DontDestroyOnLoad(object);
    // PlayToFinishPanel is not used, as its bot has default settings. This one closes adverts
    // early and waits 8 s on the finish panel in place of 30 s.
    AutoplayBot* bot = object->AddComponent<AutoplayBot>();
    bot->closeAdvertsEarly = true;
    bot->finishPanelWait = 8.0f;
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    h.Step();
    ASSERT_EQ(engine::Prefs().GetInt("level"), 1);
    ASSERT_TRUE(h.StepUntil([] { return engine::Prefs().GetInt("level") == 2; }, 60 * 60));
    EXPECT_EQ(network().showsRequested(), 1);
    const int pay = engine::Prefs().GetInt("thisSession");
    EXPECT_GE(pay, 20);
    // The pay is read after the level has moved on, so "thisSession" still holds the finished
    // level's pay. A balance equal to it means that it was paid once, not doubled.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay) << "the advert closed early paid nothing";
    EXPECT_TRUE(h.log().Contains("Scene 'SoapCutting' loaded"));
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

// How the advert asked for by "2x coins" ends without paying.
enum class AdvertEnd { ClosedEarly, FailedToShow };

// The scene name is both what gets loaded and what decides whether the level number should rise
// afterwards.
struct FinishPanelCase {
    const char* scene;
    AdvertEnd end;
};

// Test names show the case, not its bytes.
void PrintTo(const FinishPanelCase& c, std::ostream* os) {
    *os << c.scene << (c.end == AdvertEnd::ClosedEarly ? " closed early" : " failed to show");
}

class FinishPanelAdvertTest : public DoubleCoinsSceneTest,
                              public ::testing::WithParamInterface<FinishPanelCase> {};

TEST_P(FinishPanelAdvertTest, AnAdvertThatPaysNothingLeavesNoThanksToLeadOn) {
    const FinishPanelCase c = GetParam();
    const int pay = PlayToFinishPanel(c.scene);
    const int level = engine::Prefs().GetInt("level");
    // Counted beforehand because the SoapCutting case has already loaded that scene once; only the
    // increase by one shows that "No thanks" led there.
    const int hubLoads = h.log().Count(engine::LogLevel::Info, "Scene 'SoapCutting' loaded");
    // Switched only now: the advert had to load normally for the button to be on, and the failure
    // has to be in place before the press.
    network().failShows = c.end == AdvertEnd::FailedToShow;
    ASSERT_TRUE(Click(kButtons + "/Claim2X"));
    if (c.end == AdvertEnd::ClosedEarly) {
        ASSERT_EQ(network().adState(), engine::TestAdNetwork::AdState::Showing);
        h.StepSeconds(2.0f);
        network().CloseShownAd();
    }
    h.StepSeconds(2.0f);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
    EXPECT_EQ(PayText(c.scene), std::to_string(pay));
    // The double is offered once. Its button stays hidden even though nothing was paid, so "No
    // thanks" is the only way on.
    EXPECT_FALSE(Shown(kButtons + "/Claim2X"));
    ASSERT_TRUE(Shown(kButtons + "/NoThanks")) << "the finish panel of " << c.scene << " has no way on";
    // At most about 8 s have passed on the panel, well inside the bot's 30 s wait, so this press
    // and not the bot's leads on.
    ASSERT_TRUE(Click(kButtons + "/NoThanks"));
    h.Step(2);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Info, "Scene 'SoapCutting' loaded"), hubLoads + 1) << c.scene;
    // Only SoapCutting counts as a level of its own; the other scenes return to it with the number
    // unchanged.
    EXPECT_EQ(engine::Prefs().GetInt("level"), std::string(c.scene) == "SoapCutting" ? level + 1 : level);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), pay);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FinishPanelAdvertTest,
                         ::testing::Values(FinishPanelCase{"SoapCutting", AdvertEnd::ClosedEarly},
                                           FinishPanelCase{"SoapMakingCut", AdvertEnd::ClosedEarly},
                                           FinishPanelCase{"SoapFillingCut", AdvertEnd::ClosedEarly},
                                           FinishPanelCase{"Bonuslevel", AdvertEnd::ClosedEarly},
                                           FinishPanelCase{"SoapPeeling", AdvertEnd::ClosedEarly},
                                           FinishPanelCase{"SoapCutting", AdvertEnd::FailedToShow}),
                         [](const ::testing::TestParamInfo<FinishPanelCase>& info) {
                             // gtest allows only letters, digits and underscores here, so
                             // PrintTo's wording with spaces cannot serve. The ending also keeps
                             // the two SoapCutting names apart, as names must be unique.
                             return std::string(info.param.scene) + (info.param.end == AdvertEnd::ClosedEarly
                                                                         ? "ClosedEarly"
                                                                         : "FailedToShow");
                         });

// The main menu's free coins, through its buttons and the advert.
TEST_F(DoubleCoinsSceneTest, TheMainMenusFreeRewardPaysThroughItsButtonsAndShowsTheBalance) {
    ASSERT_TRUE(installed);
    ASSERT_TRUE(h.runtime().LoadSceneNow("MainMenu"));
    h.StepSeconds(3.2f);
    const std::string panel = "Canvas/FreeReward/FreeRewardPanel";
    const std::string coins = "Canvas/MenuBar/TopBar/CoinBox/Coins";
    EXPECT_EQ(Find(coins)->GetComponent<engine::Text>()->text, "0");
    for (int claim = 0; claim < 2; ++claim) {
        SCOPED_TRACE(claim);
        ASSERT_TRUE(Click("Canvas/MenuBar/FreeCoinsButton"));
        ASSERT_TRUE(Shown(panel));
        const std::string ad = panel + "/Card/Ad" + std::to_string(claim);
        // Claim 0 tries Ad1 and claim 1 tries Ad0: the button whose turn it is not must refuse the
        // press.
        const std::string other = panel + "/Card/Ad" + std::to_string(1 - claim);
        EXPECT_FALSE(Click(other));
        ASSERT_TRUE(Click(ad));
        h.StepSeconds(5.2f);
        EXPECT_FALSE(Shown(panel));
        EXPECT_TRUE(Find("CashBurst")->GetComponent<engine::ParticleSystem>()->isPlaying());
        h.StepSeconds(1.1f);  // the next advert
    }
    // The first claim pays 100 and the second 150.
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 250);
    EXPECT_EQ(Find(coins)->GetComponent<engine::Text>()->text, "250");
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace lather
