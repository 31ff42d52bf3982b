/*
 * Tests the three level controllers, for the cutting, mould cutting and bonus scenes, on a small
 * soap block built in code. Each fixture enters a scene by name, creates the objects and fills in
 * the controller's fields by hand; the controller reads them when the next step starts it. Levels
 * are finished by destroying cells directly, so the moment of completion is known and the delays
 * after it can be measured. Outcomes are read from preferences, the log, object states and
 * counters of scene loads. Preferences and the static GameManager values steer the start, so tests
 * set them before that first step.
 */
#include <limits>
#include <map>

#include "CuttingFixture.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "game/economy/UnlockPanel.h"

namespace lather {
namespace {

// "SoapCutting" with its controller over templates: a 3 x 2 x 3 soap block, a gift, two knife models
// (the second with a preset tween), the panels, the unlock bar and the top bar.
class SoapCuttingTest : public CuttingTest {
protected:
    // The registered scenes build nothing and only count their loads. SoapCutting gets its counter
    // after EnterScene, so entering the scene here is not counted as a move made by the
    // controller.
    void SetUp() override {
        for (const char* scene : {"SoapMaking", "SoapFilling", "Bonuslevel", "SoapPeeling"}) {
            h.runtime().RegisterScene(scene, [this, scene] { loads[scene] += 1; });
        }
        h.runtime().SetBuildList({"SoapMaking", "SoapFilling", "Bonuslevel", "SoapPeeling"});
        EnterScene("SoapCutting");
        h.runtime().RegisterScene("SoapCutting", [this] { loads["SoapCutting"] += 1; });
    }

    // Builds the scene's objects; the controller starts with the next step.
    SoapCuttingController* MakeController() {
        engine::GameObject* soap = h.runtime().CreateTemplate("Soap");
        MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3, {0, 0, 0}, soap);
        engine::GameObject* gift = h.runtime().CreateTemplate("Gift");
        gift->transform().SetLocalPosition({0, -0.5f, 0});
        engine::GameObject* plainKnife = h.runtime().CreateTemplate("PlainKnife");
        engine::GameObject* fancyKnife = h.runtime().CreateTemplate("FancyKnife");
        auto* preset = fancyKnife->AddComponent<engine::TweenAnimation>();
        preset->animationType = engine::TweenAnimationType::LocalRotate;
        preset->endValue = {0, 90, 0};
        preset->duration = 1;
        // With autoPlay off, a tween found playing later must have been started by the controller.
        preset->autoPlay = false;

        knife = MakeKnife();
        auto hidden = [](const char* objectName) {
            engine::GameObject* o = engine::CreateObject(objectName);
            o->SetActive(false);
            return o;
        };
        engine::GameObject* controllerObject = engine::CreateObject("GameController");
        // The fields can be filled in after the component is added, because its start waits for
        // the next step. A test may still replace a field between MakeController and that step, as
        // the one with a missing scene does.
        controller = controllerObject->AddComponent<SoapCuttingController>();
        controller->Soaps = {soap};
        controller->GiftItems = {gift};
        controller->Knives = {plainKnife, fancyKnife};
        // The order matters: the stored allScenes value is used as an index into this list, so 2
        // leads to Bonuslevel.
        controller->ScenesName = {"SoapMaking", "SoapFilling", "Bonuslevel", "SoapPeeling"};
        controller->CurrentKnifeParent = &knife->gameObject();
        controller->KnifeSelectionPanel = hidden("KnifeSelection");
        controller->FinishPanel = hidden("FinishPanel");
        controller->Confetti = hidden("Confetti");
        // Unlike the panels, the hint starts active, so a test can see the controller hide it.
        controller->SwipeIndication = engine::CreateObject("SwipeHint");

        engine::GameObject* bar = engine::CreateObject("TopBar");
        topBar = bar->AddComponent<getTopBarInfo>();
        topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        topBar->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();

        engine::GameObject* unlockObject = engine::CreateObject("Unlock");
        unlock = unlockObject->AddComponent<UnlockPanel>();
        unlock->fillbar =
            engine::CreateObject("Bar", &unlockObject->transform())->AddComponent<engine::Image>();
        unlock->fillbar->fillAmount = 0;
        unlock->PercentageText =
            engine::CreateObject("Percent", &unlockObject->transform())->AddComponent<engine::Text>();
        // Twelve empty slots give the panel lists of full length without needing any item objects.
        unlock->ITEMSFILL.assign(12, nullptr);
        unlock->ITEMS.assign(12, nullptr);
        return controller;
    }

    // Cuts the block level through by removing cells as the catcher would.
    void FinishTheLevel() {
        // The block is 3 x 2 x 3, so it has two layers of 3 x 3 = 9 cells. Each layer must be
        // ready before its cells are destroyed, and the two steps afterwards let the cutter notice
        // and move on. Stage index 2 is then one past the last layer, 1. A failed assertion here
        // leaves only this helper; the calling test goes on.
        Cutter* cutter = controller->CurrentSoap->GetComponent<Cutter>();
        for (int layer = 0; layer < 2; ++layer) {
            ASSERT_TRUE(StepUntilLayerReady(cutter)) << "layer " << layer;
            DestroyCells(9);
            h.Step(2);
        }
        ASSERT_EQ(cutter->currentStageIndex(), 2);
    }

    // Loads counted by scene name. Reading a name with [] adds it with a count of zero, which does
    // not change a total.
    std::map<std::string, int> loads;
    KnifeControl* knife = nullptr;
    SoapCuttingController* controller = nullptr;
    getTopBarInfo* topBar = nullptr;
    UnlockPanel* unlock = nullptr;
};

TEST_F(SoapCuttingTest, StartSpawnsTheSoapWithItsGiftAndTheStoredKnifeUnderStrongGravity) {
    // The stored index must be in place before the controller starts; 1 selects the second
    // template, FancyKnife.
    engine::Prefs().SetInt("Knife", 1);
    MakeController();
    h.Step();
    EXPECT_EQ(engine::Physics::gravity(), engine::Vector3(0, -40, 0));
    ASSERT_TRUE(controller->CurrentSoap);
    EXPECT_EQ(controller->CurrentSoap->transform().parent(), nullptr);
    ASSERT_NE(controller->CurrentSoap->GetComponent<Cutter>(), nullptr);
    ASSERT_TRUE(controller->CurrentGiftItem);
    EXPECT_EQ(controller->CurrentGiftItem->transform().parent(), &controller->CurrentSoap->transform());
    EXPECT_EQ(controller->CurrentGiftItem->transform().localPosition(), engine::Vector3(0, -0.5f, 0));
    ASSERT_TRUE(controller->InstantiatedCurrentKnife);
    EXPECT_EQ(controller->InstantiatedCurrentKnife->name(), "FancyKnife");
    EXPECT_EQ(controller->InstantiatedCurrentKnife->transform().parent(), &knife->transform());
    // The cutter takes the gift as what it reveals.
    h.Step();
    EXPECT_EQ(controller->CurrentSoap->GetComponent<Cutter>()->toReveal, controller->CurrentGiftItem);
}

struct KnifePanelCase {
    int choicesSinceLaunch;
    bool panelShown;
};

// Test names show the case, not its bytes.
void PrintTo(const KnifePanelCase& c, std::ostream* os) {
    *os << c.choicesSinceLaunch << "ChoicesSinceLaunch";
}

// SoapCuttingTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KnifePanelTest : public SoapCuttingTest, public ::testing::WithParamInterface<KnifePanelCase> {};

TEST_P(KnifePanelTest, KnifeChoicePanelOpensOnlyOnTheFirstLevelAfterLaunch) {
    GameManager::KnifeSelection = GetParam().choicesSinceLaunch;
    MakeController();
    h.Step();
    EXPECT_EQ(controller->KnifeSelectionPanel->activeSelf(), GetParam().panelShown);
}

INSTANTIATE_TEST_SUITE_P(Launch, KnifePanelTest,
                         ::testing::Values(KnifePanelCase{0, true}, KnifePanelCase{1, false},
                                           KnifePanelCase{5, false}));

TEST_F(SoapCuttingTest, ChoosingAKnifeSwapsTheModelPlaysItsTweenAndRemembersTheChoice) {
    MakeController();
    h.Step();
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle. It is
    // tested after a further step, when the destruction has taken effect.
    engine::Ref<engine::GameObject> oldKnife = controller->InstantiatedCurrentKnife;
    controller->GenerateSelectionKnife(1);
    EXPECT_EQ(sound->efxSource->clip, sound->SelectionSound);
    EXPECT_EQ(controller->InstantiatedCurrentKnife->name(), "FancyKnife");
    EXPECT_TRUE(controller->InstantiatedCurrentKnife->GetComponent<engine::TweenAnimation>()->IsPlaying());
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 1);
    EXPECT_EQ(GameManager::KnifeSelection, 1);
    h.Step();
    EXPECT_FALSE(oldKnife);

    // A knife beyond the list is a clear error; the one in hand stays.
    controller->GenerateSelectionKnife(7);
    EXPECT_TRUE(h.log().Contains("there is no knife 7 to choose"));
    EXPECT_TRUE(controller->InstantiatedCurrentKnife);
    // The bad index is refused before anything changes: neither the stored choice nor the model in
    // hand is lost.
    EXPECT_EQ(engine::Prefs().GetInt("Knife"), 1);
}

TEST_F(SoapCuttingTest, LevelEndCelebratesThenAfterTwoSecondsCountsTheDayAndShowsTheFinish) {
    engine::Prefs().SetInt("titleday", 6);
    MakeController();
    h.Step();
    FinishTheLevel();
    EXPECT_TRUE(controller->Confetti->activeSelf());
    EXPECT_EQ(sound->efxSource->clip, sound->itemfound);
    EXPECT_EQ(SoapCuttingController::gameState, GameState::GAME);
    // The two waits enclose the two-second delay: at 1.9 s nothing has been counted or shown, at
    // 2.1 s everything has. Until then the state must stay GAME, although the last layer is
    // already gone.
    h.StepSeconds(1.9f);
    EXPECT_EQ(engine::Prefs().GetInt("titleday"), 6);
    EXPECT_FALSE(controller->FinishPanel->activeSelf());
    h.StepSeconds(0.2f);
    EXPECT_EQ(SoapCuttingController::gameState, GameState::LEVELCOMPLETE);
    EXPECT_EQ(engine::Prefs().GetInt("titleday"), 7);
    EXPECT_TRUE(controller->FinishPanel->activeSelf());
    EXPECT_FALSE(knife->gameObject().activeSelf());
    EXPECT_EQ(topBar->transform().localPosition().x, getTopBarInfo::kOffScreenX);
    EXPECT_TRUE(h.log().Contains("Finish"));
    // Day 7 fills the unlock bar to half.
    EXPECT_EQ(engine::Prefs().GetFloat("fillamount"), 0.5f);
    // The gift rises out of the block.
    h.StepSeconds(1.5f);
    // The gift's template sits at a local height of -0.5, so passing 3 shows that it has moved
    // well upwards and not merely been uncovered.
    EXPECT_GT(controller->CurrentGiftItem->transform().localPosition().y, 3.0f);
}

// Stored values near the 32-bit limit stay at it: a signed overflow would be undefined behaviour.
TEST_F(SoapCuttingTest, TheDayAndLevelCountersAtTheLimitStayThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    engine::Prefs().SetInt("titleday", kMax);
    engine::Prefs().SetInt("level", kMax);
    MakeController();
    h.Step();
    FinishTheLevel();
    // The day is counted only after the two-second delay, so the wait has to pass it. The level is
    // counted separately, by MoveToNextScene.
    h.StepSeconds(2.1f);
    EXPECT_EQ(engine::Prefs().GetInt("titleday"), kMax);
    controller->MoveToNextScene();
    EXPECT_EQ(engine::Prefs().GetInt("level"), kMax);
}

TEST_F(SoapCuttingTest, SwipeHintHidesOnADownwardDragOnly) {
    MakeController();
    h.Step();
    h.Down(540, 960);
    h.Step();
    // Pointer y grows upwards: going from 960 to 1100 is an upward drag and leaves the hint
    // showing. The following move to 900 ends below both the starting point and the previous one,
    // and hides it.
    h.Move(540, 1100);
    h.Step();
    EXPECT_TRUE(controller->SwipeIndication->activeSelf());
    h.Move(540, 900);
    h.Step();
    EXPECT_FALSE(controller->SwipeIndication->activeSelf());
}

// One row of the scene rotation: the two counters before the move, the scene that should load, and
// the counters afterwards.
struct NextSceneCase {
    int sceneswitch;
    int allScenes;
    const char* loaded;  // nullptr: one of the four at random
    int sceneswitchAfter;
    int allScenesAfter;
};

// Test names show the case, not its bytes.
void PrintTo(const NextSceneCase& c, std::ostream* os) {
    *os << "Switch" << c.sceneswitch << "Of" << c.allScenes;
}

class NextSceneTest : public SoapCuttingTest, public ::testing::WithParamInterface<NextSceneCase> {};

// When sceneswitch is 0 the cutting scene is played again and the switch becomes 1. When it is 1
// the next listed scene is played, the switch returns to 0 and allScenes goes up: {1, 2} loads
// entry 2, Bonuslevel, and leaves {0, 3}. Once allScenes reaches 4 the list is used up, so a
// random entry is loaded and the value stays at 4.
TEST_P(NextSceneTest, CuttingTwiceThenTheListInOrderThenAtRandom) {
    const NextSceneCase c = GetParam();
    GameManager::sceneswitch = c.sceneswitch;
    engine::Prefs().SetInt("allScenes", c.allScenes);
    engine::Prefs().SetInt("level", 9);
    MakeController();
    h.Step();
    controller->MoveToNextScene();
    h.Step();
    EXPECT_EQ(engine::Prefs().GetInt("level"), 10);
    EXPECT_EQ(GameManager::sceneswitch, c.sceneswitchAfter);
    EXPECT_EQ(engine::Prefs().GetInt("allScenes"), c.allScenesAfter);
    // Exactly one load in total rules out a second scene being loaded alongside the expected one.
    // In the random case it also means that, with SoapCutting at zero, one of the four listed
    // scenes was loaded.
    int total = 0;
    for (const auto& [scene, count] : loads) total += count;
    EXPECT_EQ(total, 1);
    if (c.loaded) {
        EXPECT_EQ(loads[c.loaded], 1) << c.loaded;
    } else {
        EXPECT_EQ(loads["SoapCutting"], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alternation, NextSceneTest,
    ::testing::Values(NextSceneCase{0, 0, "SoapCutting", 1, 0}, NextSceneCase{1, 0, "SoapMaking", 0, 1},
                      NextSceneCase{1, 1, "SoapFilling", 0, 2}, NextSceneCase{1, 2, "Bonuslevel", 0, 3},
                      NextSceneCase{1, 3, "SoapPeeling", 0, 4}, NextSceneCase{1, 4, nullptr, 0, 4},
                      NextSceneCase{0, 4, "SoapCutting", 1, 4}));

TEST_F(SoapCuttingTest, FromLaunchTheCuttingSceneIsPlayedTwiceBeforeEachOtherScene) {
    std::vector<std::string> visited;
    for (int move = 0; move < 6; ++move) {
        // The static Instance would otherwise still refer to the previous round's controller. The
        // counters sceneswitch and allScenes are left alone, since carrying them from one round to
        // the next is what produces the order under test.
        SoapCuttingController::Instance = nullptr;
        GameManager::KnifeSelection = 1;
        MakeController();
        h.Step();
        controller->MoveToNextScene();
        // MoveToNextScene only requests the load, which happens in the next step, so a snapshot
        // taken here and compared after that step shows which scene was entered. The LoadSceneNow
        // at the end of the round also raises the SoapCutting count, but falls outside this
        // window.
        const std::map<std::string, int> before = loads;
        h.Step();
        for (const auto& [scene, count] : loads) {
            auto it = before.find(scene);
            // A scene missing from the snapshot counts as zero, so its first load is noticed too.
            if (count > (it == before.end() ? 0 : it->second)) visited.push_back(scene);
        }
        // Every move starts again from a fresh cutting scene.
        ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
        // Loading the scene replaces its objects, so the managers are made anew, and the fixture's
        // strips and cells pointers are cleared before the next block is built.
        MakeManagers();
        strips = cells = nullptr;
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"SoapCutting", "SoapMaking", "SoapCutting", "SoapFilling",
                                                 "SoapCutting", "Bonuslevel"}));
}

TEST_F(SoapCuttingTest, ASceneThatDoesNotExistYetIsLoggedNotCountedAndTheCuttingSceneIsPlayedAgain) {
    // The two values cover both ways of choosing: 0 takes the next scene in list order, 4 takes
    // one at random. The list holds a single unknown name, so either way the load fails.
    for (int allScenes : {0, 4}) {
        GameManager::sceneswitch = 1;
        engine::Prefs().SetInt("allScenes", allScenes);
        SoapCuttingController::Instance = nullptr;
        loads.clear();
        MakeController();
        controller->ScenesName = {"SoapPeelingLater"};
        h.Step();
        controller->MoveToNextScene();
        h.Step();
        EXPECT_TRUE(h.log().Contains(
            "Scene 'SoapPeelingLater' couldn't be loaded because it has not been added to the build list"));
        // A failed load must leave allScenes as it was, or the scene would be skipped for good
        // once it becomes available. The player is sent back to the cutting scene instead.
        EXPECT_EQ(engine::Prefs().GetInt("allScenes"), allScenes) << "a scene never played is not used up";
        EXPECT_EQ(loads["SoapCutting"], 1) << "the finish panel's control must lead somewhere";
        ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
        MakeManagers();
        strips = cells = nullptr;
    }
}

class MakingCutTest : public CuttingTest {
protected:
    // Serves both mould scenes, which share one controller: the scene name is given by the caller,
    // and withItems decides whether Items is filled or left empty.
    SoapMakingCutController* MakeController(const char* scene, bool withItems) {
        EnterScene(scene);
        knife = MakeKnife();
        auto* c = engine::CreateObject("GameController")->AddComponent<SoapMakingCutController>();
        for (const char* soapName : {"MoldSoap0", "MoldSoap1"}) {
            engine::GameObject* soap = h.runtime().CreateTemplate(soapName);
            MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3, {0, 0, 0}, soap);
            c->Soaps.emplace_back(soap);
        }
        if (withItems) {
            c->Items = {h.runtime().CreateTemplate("Duck"), h.runtime().CreateTemplate("Star")};
        }
        engine::GameObject* model = h.runtime().CreateTemplate("Knife");
        auto* preset = model->AddComponent<engine::TweenAnimation>();
        preset->animationType = engine::TweenAnimationType::LocalMove;
        preset->endValue = {0, 1, 0};
        preset->autoPlay = false;
        c->Knives = {model};
        c->CurrentKnifeParent = &knife->gameObject();
        c->FinishPanel = engine::CreateObject("FinishPanel");
        c->FinishPanel->SetActive(false);
        c->Confetti = engine::CreateObject("Confetti");
        c->Confetti->SetActive(false);
        c->SwipeIndication = engine::CreateObject("SwipeHint");
        // The hint starts inactive here, the reverse of the SoapCutting setup, so finding it
        // active shows that the controller switched it on.
        c->SwipeIndication->SetActive(false);
        return c;
    }
    KnifeControl* knife = nullptr;
};

TEST_F(MakingCutTest, SpawnsTheStoredSoapAndItemAndTheKnifeWithItsTween) {
    // Both stored indices are 1, so the second entry of each list is expected, MoldSoap1 and Star;
    // a controller that ignored the store and took the first entries would fail.
    engine::Prefs().SetInt("MakingSoap", 1);
    engine::Prefs().SetInt("FillingItem", 1);
    SoapMakingCutController* c = MakeController("SoapFillingCut", true);
    h.Step();
    EXPECT_EQ(SoapMakingCutController::gameState, GameState::GAME);
    ASSERT_TRUE(c->CurrentSoap);
    EXPECT_EQ(c->CurrentSoap->name(), "MoldSoap1");
    ASSERT_TRUE(c->CurrentItem);
    EXPECT_EQ(c->CurrentItem->name(), "Star");
    EXPECT_EQ(c->CurrentItem->transform().parent(), &c->CurrentSoap->transform());
    EXPECT_TRUE(c->SwipeIndication->activeSelf());
    ASSERT_EQ(knife->transform().childCount(), 2);  // the tilt collider and the model
    EXPECT_TRUE(
        knife->transform().GetChild(1)->gameObject().GetComponent<engine::TweenAnimation>()->IsPlaying());
    // The item is parented to the soap in the first step, and the cutter picks it up as the thing
    // to reveal in the one after.
    h.Step();
    EXPECT_EQ(c->CurrentSoap->GetComponent<Cutter>()->toReveal, c->CurrentItem);
}

TEST_F(MakingCutTest, WithoutItemsNoItemIsSpawnedAndNothingComplains) {
    SoapMakingCutController* c = MakeController("SoapMakingCut", false);
    h.Step();
    EXPECT_TRUE(c->CurrentSoap);
    EXPECT_FALSE(c->CurrentItem);
    // An empty Items list is a valid setup, so it must not be reported as an error, unlike a
    // stored index beyond a list that has entries.
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "SoapMakingCutController"), 0);
}

TEST_F(MakingCutTest, StoredSoapBeyondTheListIsAClearError) {
    // Two soaps are listed, so 5 is out of range: no soap is spawned, and the log names the list,
    // the index and the size.
    engine::Prefs().SetInt("MakingSoap", 5);
    SoapMakingCutController* c = MakeController("SoapMakingCut", false);
    h.Step();
    EXPECT_FALSE(c->CurrentSoap);
    EXPECT_TRUE(h.log().Contains("Soaps has no template at 5 (it holds 2)"));
}

TEST_F(MakingCutTest, LevelEndHidesTheKnifeAtOnceAndShowsTheFinishThreeSecondsLater) {
    SoapMakingCutController* c = MakeController("SoapMakingCut", false);
    h.Step();
    Cutter* cutter = c->CurrentSoap->GetComponent<Cutter>();
    for (int layer = 0; layer < 2; ++layer) {
        ASSERT_TRUE(StepUntilLayerReady(cutter));
        DestroyCells(9);
        h.Step(2);
    }
    EXPECT_TRUE(c->Confetti->activeSelf());
    EXPECT_FALSE(knife->gameObject().activeSelf());
    EXPECT_EQ(sound->efxSource->clip, sound->confetti);
    // The waits enclose the three-second delay, at 2.9 s and 3.1 s. The confetti, its sound and
    // the hidden knife are checked before them, since they come at once.
    h.StepSeconds(2.9f);
    EXPECT_FALSE(c->FinishPanel->activeSelf());
    h.StepSeconds(0.2f);
    EXPECT_TRUE(c->FinishPanel->activeSelf());

    int cuttingLoads = 0;
    h.runtime().RegisterScene("SoapCutting", [&] { ++cuttingLoads; });
    // A scene outside the build list is refused, so SoapCutting has to be listed before
    // SceneSwitch can lead there.
    h.runtime().SetBuildList({"SoapMakingCut", "SoapCutting"});
    c->SceneSwitch();
    h.Step();
    EXPECT_EQ(cuttingLoads, 1);
}

class BonusLevelTest : public CuttingTest {
protected:
    // This setup takes the first step itself, so tests begin with the soap spawned and the
    // controller running. The balance of 40 is stored before that step, for the top bar to start
    // from.
    void SetUp() override {
        EnterScene("Bonuslevel");
        knife = MakeKnife();
        bonus = engine::CreateObject("BonusLevel")->AddComponent<BonusLevelController>();
        engine::GameObject* soap = h.runtime().CreateTemplate("BonusSoap");
        MakeBlock(BoxSoapMesh({3, 2, 3}), 3, 2, 3, {0, 0, 0}, soap);
        bonus->BonusLevelSoaps = {soap};
        bonus->Knives = {h.runtime().CreateTemplate("Knife")};
        bonus->CurrentKnifeParent = &knife->gameObject();
        bonus->BonusCoin = h.runtime().CreateTemplate("Coin");
        bonus->BonusCoinParent = &engine::CreateObject("Coins")->transform();
        bonus->BonusCoinRef = &engine::CreateObject("CoinTarget")->transform();
        bonus->FinishPanel = engine::CreateObject("FinishPanel");
        bonus->FinishPanel->SetActive(false);
        bonus->Confetti = engine::CreateObject("Confetti");
        bonus->Confetti->SetActive(false);
        bonus->FinishCoins = engine::CreateObject("FinishCoins")->AddComponent<engine::Text>();
        engine::GameObject* bar = engine::CreateObject("TopBar");
        topBar = bar->AddComponent<getTopBarInfo>();
        topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        topBar->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();
        engine::Prefs().SetInt("coins", 40);
        h.Step();
    }

    // Runs the level to its end with `coins` earned, then returns the texts shown, one per 50 ms.
    std::vector<std::string> FinishWith(int coins) {
        // The coins are set directly instead of being knocked out of the block. The top bar's
        // number must be raised to match, because the saved balance follows it: 3 coins make 43.
        bonus->TotalBonusCoins = coins;
        topBar->coinsNum = 40 + coins;
        Cutter* cutter = bonus->CurrentSoap->GetComponent<Cutter>();
        for (int layer = 0; layer < 2; ++layer) {
            // EXPECT is used here because gtest's fatal ASSERT macros need a function that returns
            // void.
            EXPECT_TRUE(StepUntilLayerReady(cutter));
            DestroyCells(9);
            h.Step(2);
        }
        std::vector<std::string> shown;
        // The dash can never be a count, so the first number written is recognised as new, even
        // when it is 0.
        bonus->FinishCoins->text = "-";
        h.StepSeconds(2.9f);
        EXPECT_FALSE(bonus->FinishPanel->activeSelf());
        for (int i = 0; i < 10 * 60; ++i) {
            h.Step();
            const std::string& text = bonus->FinishCoins->text;
            // Only changes are recorded: frames showing 0, 0, 1, 1, 2 give "0", "1", "2".
            if (text != "-" && (shown.empty() || shown.back() != text)) shown.push_back(text);
        }
        return shown;
    }

    KnifeControl* knife = nullptr;
    BonusLevelController* bonus = nullptr;
    getTopBarInfo* topBar = nullptr;
};

TEST_F(BonusLevelTest, EndSavesTheBalanceAndCountsTheBonusUpFromZero) {
    const std::vector<std::string> shown = FinishWith(3);
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 43);
    EXPECT_EQ(engine::Prefs().GetInt("thisSession"), 3);
    EXPECT_TRUE(bonus->FinishPanel->activeSelf());
    EXPECT_TRUE(bonus->Confetti->activeSelf());
    EXPECT_EQ(topBar->transform().localPosition().x, getTopBarInfo::kOffScreenX);
}

TEST_F(BonusLevelTest, NoBonusCoinsStillShowsZeroAndStoresZero) {
    // The old value of 17 shows that a session without coins overwrites the last pay with zero
    // instead of leaving it in place.
    engine::Prefs().SetInt("thisSession", 17);
    const std::vector<std::string> shown = FinishWith(0);
    EXPECT_EQ(shown, (std::vector<std::string>{"0"}));
    EXPECT_EQ(engine::Prefs().GetInt("thisSession"), 0);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 40);
}

TEST_F(BonusLevelTest, LeavingBeforeTheEndSavesNothing) {
    bonus->TotalBonusCoins = 5;
    // The bar already shows 45, yet the stored balance must stay at 40, because coins are saved at
    // the end of the level and not as they are earned.
    topBar->coinsNum = 45;
    int cuttingLoads = 0;
    h.runtime().RegisterScene("SoapCutting", [&] { ++cuttingLoads; });
    h.runtime().SetBuildList({"Bonuslevel", "SoapCutting"});
    bonus->Nothanks();
    h.Step();
    EXPECT_EQ(cuttingLoads, 1);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 40);
}

TEST_F(BonusLevelTest, KnifeChoiceHereIsNeitherStoredNorCounted) {
    bonus->GenerateSelectionKnife(0);
    // The default of -1 is not a valid knife index, so getting it back proves that no key was
    // written. The choice still puts a model in the player's hand.
    EXPECT_EQ(engine::Prefs().GetInt("Knife", -1), -1);
    EXPECT_EQ(GameManager::KnifeSelection, 0);
    EXPECT_TRUE(bonus->InstantiatedCurrentKnife);
}

}  // namespace
}  // namespace lather
