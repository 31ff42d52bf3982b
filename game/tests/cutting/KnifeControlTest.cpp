/*
 * Drives the knife with scripted finger input and checks how it moves, tilts, cuts and returns,
 * then how cells knocked on the bonus level turn into coins. A test places a finger event or some
 * cells, steps the harness so that the knife acts on them, and reads the outcome from the knife's
 * transform, the cells' kinematic flags or the bonus controller's counters. The knife ignores
 * input until CanCut has been called, which the fixtures do after one frame has run. Expected
 * positions follow from the screen size and the gains set in MakeKnife, so a change to either
 * shifts them.
 */
#include "CuttingFixture.h"
#include "engine/store/Store.h"
#include "game/state/StoreKeys.h"

namespace lather {
namespace {

// The knife alone over hand-placed cells: 1080 x 1920 screen, gains of 10, so 108 pixels of finger
// motion to the right move the knife 10 / 1080 * 108 * 0.3 = 0.3 units.
class KnifeControlTest : public CuttingTest {
protected:
    void SetUp() override {
        // The motion arithmetic divides by this size: with a gain of 10 and the factor 0.3, one
        // pixel is worth 3 / 1080 units across and 3 / 1920 units up or down.
        h.SetScreen(1080, 1920);
        EnterScene("KnifeTest");
    }

    // Gives the rig its first frame at home before CanCut switches it on and moves it to
    // cutHeight, keeping home's x and z. The defaults turn (0, 5, -3) into (0, 2, -3).
    KnifeControl* ActiveKnife(const engine::Vector3& home = {0, 5, -3}, float cutHeight = 2) {
        KnifeControl* knife = MakeKnife(home);
        h.Step();
        knife->CanCut(cutHeight);
        return knife;
    }

    // A prepared cell: a small box with a kinematic body.
    engine::Rigidbody* MakeCell(const engine::Vector3& at) {
        engine::GameObject* cell = engine::CreateObject("Cell");
        cell->transform().SetPosition(at);
        cell->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
        auto* body = cell->AddComponent<engine::Rigidbody>();
        // The flag doubles as the tests' probe: it stays true on an untouched cell and turns false
        // once the knife has knocked the cell loose.
        body->isKinematic = true;
        return body;
    }

    engine::Vector3 Position(KnifeControl* knife) const { return knife->transform().position(); }
};

TEST_F(KnifeControlTest, TouchDownFrameDoesNotMoveThenTheKnifeFollowsTheFinger) {
    KnifeControl* knife = ActiveKnife();
    const engine::Vector3 start = Position(knife);
    EXPECT_EQ(start, engine::Vector3(0, 2, -3));
    h.Down(540, 960);
    h.Step();
    EXPECT_EQ(Position(knife), start);
    h.Move(648, 960);
    h.Step();
    EXPECT_NEAR(Position(knife).x, 0.3f, 1e-5f);
    EXPECT_EQ(Position(knife).y, 2.0f);
    // Each frame measures the motion of that frame only.
    h.Move(594, 960);
    h.Step();
    // 54 pixels back to the left take 0.15 off the 0.3. Measuring from the touch-down point
    // instead would add 0.15 and give 0.45.
    EXPECT_NEAR(Position(knife).x, 0.15f, 1e-5f);
    // Down the screen moves toward -z by the height's share: 192 of 1920 pixels.
    h.Move(594, 768);
    h.Step();
    EXPECT_NEAR(Position(knife).z, -3.3f, 1e-5f);
    EXPECT_FALSE(knife->isTilted());
}

TEST_F(KnifeControlTest, NothingMovesBeforeTheGridSwitchesTheKnifeOn) {
    // CanCut is left out on purpose, so the drag and the reset on lifting the finger must both
    // leave the rig at home.
    KnifeControl* knife = MakeKnife({0, 5, -3});
    h.Step();
    h.Down(540, 960);
    h.Step();
    h.Move(900, 1500);
    h.Step();
    h.Up(900, 1500);
    h.Step();
    EXPECT_EQ(Position(knife), engine::Vector3(0, 5, -3));
}

TEST_F(KnifeControlTest, SwipeUpTiltsAndStopsCuttingUntilAFrameWithoutUpwardMotion) {
    KnifeControl* knife = ActiveKnife();
    const engine::Vector3 upright = knife->transform().localEulerAngles();
    h.Down(540, 960);
    h.Step();
    h.Move(540, 1000);
    h.Step();
    ASSERT_TRUE(knife->isTilted());
    const engine::Quaternion tilted = engine::EulerToQuaternion(upright + engine::Vector3(90, 0, 0));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 rather than the components one by one.
    EXPECT_NEAR(std::abs(glm::dot(knife->transform().localRotation(), tilted)), 1.0f, 1e-5f);
    EXPECT_TRUE(knife->additionnalCollider->activeSelf());

    // A cell right under the tilted knife is left alone.
    engine::Rigidbody* cell = MakeCell(Position(knife));
    h.Step();  // held still: this frame does not cut yet, and it turns the knife upright
    EXPECT_TRUE(cell->isKinematic);
    EXPECT_FALSE(knife->isTilted());
    EXPECT_FALSE(knife->additionnalCollider->activeSelf());
    h.Step();
    EXPECT_FALSE(cell->isKinematic);
}

TEST_F(KnifeControlTest, KnockedCellIsThrownUpOnceWithASoapSound) {
    KnifeControl* knife = ActiveKnife();
    // The knife's box reaches 0.2 from its centre and a cell's 0.1, so they touch up to 0.3 apart
    // along an axis: 0.25 is a hit, while the cell at 1 is well clear.
    engine::Rigidbody* cell = MakeCell(Position(knife) + engine::Vector3(0.25f, 0, 0));
    engine::Rigidbody* farCell = MakeCell(Position(knife) + engine::Vector3(1, 0, 0));
    // Holding still counts as not going up: the knife keeps cutting.
    h.Down(540, 960);
    h.Step(2);
    EXPECT_FALSE(cell->isKinematic);
    EXPECT_EQ(cell->velocity.y > 0, true);
    EXPECT_TRUE(soapSound->isPlaying());
    EXPECT_TRUE(farCell->isKinematic);
}

TEST_F(KnifeControlTest, CuttingBoxIsOffsetByTheCorrection) {
    KnifeControl* knife = ActiveKnife();
    // With the knife at height 2 the cutting box is centred at y 1 and spans 0.8 to 1.2. The cell
    // at the knife itself spans 1.9 to 2.1 and is missed.
    knife->knifeCorrection = {0, -1, 0};
    engine::Rigidbody* atKnife = MakeCell(Position(knife));
    engine::Rigidbody* below = MakeCell(Position(knife) + engine::Vector3(0, -1, 0));
    // No finger is down here, so this also shows that an active knife cuts without being touched.
    h.Step(2);
    EXPECT_TRUE(atKnife->isKinematic);
    EXPECT_FALSE(below->isKinematic);
}

TEST_F(KnifeControlTest, LiftingTheFingerPutsTheKnifeAtHomeXZAndTheTargetHeightWhateverItsTilt) {
    KnifeControl* knife = ActiveKnife({0.5f, 5, -3});
    // Differs from both the home height 5 and the current height 2, so the y read after the lift
    // can only have come from targetY.
    knife->targetY = 1.25f;
    h.Down(540, 960);
    h.Step();
    // 160 pixels right and 140 up carry the knife about 0.44 in x and 0.22 in z away from home,
    // besides tilting it, so the reset has something to undo on both axes.
    h.Move(700, 1100);
    h.Step();
    ASSERT_TRUE(knife->isTilted());
    const engine::Quaternion tilt = knife->transform().localRotation();
    h.Up(700, 1100);
    h.Step();
    EXPECT_EQ(Position(knife), engine::Vector3(0.5f, 1.25f, -3));
    EXPECT_EQ(knife->transform().localRotation(), tilt);
    EXPECT_TRUE(knife->isTilted());
}

struct ClampCase {
    engine::Vector3 home;
    engine::Vector2 swipe;  // pixels
    // Only x and z are compared; y is a filler.
    engine::Vector3 expected;
};

// Test names show the case, not its bytes.
void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << "Home(" << c.home.x << "," << c.home.y << "," << c.home.z << ")Swipe(" << c.swipe.x << ","
        << c.swipe.y << ")";
}

class KnifeClampTest : public KnifeControlTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(KnifeClampTest, KnifeStaysInsideTheRangeAroundTheWorldOrigin) {
    const ClampCase c = GetParam();
    KnifeControl* knife = ActiveKnife(c.home);
    // The limits replace the wide ones from MakeKnife after the knife is in place, which lets a
    // case start outside them. They are measured from the world origin: a home at x 5 ends at 1,
    // not at 5 + 1.
    knife->maxX = 1;
    knife->maxZ = 2;
    h.Down(540, 960);
    h.Step();
    // Many small frames, each of them downward or level so the knife stays upright.
    for (int i = 1; i <= 20; ++i) {
        // The finger's position is computed afresh from the start point as i twentieths of the
        // swipe. For 5400 pixels that is 270 a frame, or 0.75 units, so the knife meets maxX = 1
        // on the second move; unclamped it would travel 15.
        h.Move(540 + c.swipe.x * static_cast<float>(i) / 20, 960 + c.swipe.y * static_cast<float>(i) / 20);
        h.Step();
    }
    EXPECT_NEAR(Position(knife).x, c.expected.x, 1e-4f);
    EXPECT_NEAR(Position(knife).z, c.expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Range, KnifeClampTest,
    ::testing::Values(ClampCase{{0, 5, 0}, {5400, 0}, {1, 0, 0}},    // far right: held at maxX
                      ClampCase{{0, 5, 0}, {-5400, 0}, {-1, 0, 0}},  // far left
                      ClampCase{{5, 5, 0}, {10, 0}, {1, 0, 0}},      // home beyond the range: pulled in
                      ClampCase{{0, 5, -9}, {0, -10}, {0, 0, -2}},   // home beyond -maxZ
                      ClampCase{{0.2f, 5, 0}, {108, -192}, {0.5f, 0, -0.3f}}));  // inside: free

class BonusKnifeTest : public CuttingTest {
protected:
    void SetUp() override {
        EnterScene("Bonuslevel");
        // Stored before the top bar's first frame, so the bar's later total can be checked as this
        // balance plus the bonus.
        engine::Prefs().SetInt("coins", 100);
        coinTemplate = h.runtime().CreateTemplate("BonusCoin");
        engine::GameObject* controllerObject = engine::CreateObject("BonusLevel");
        bonus = controllerObject->AddComponent<BonusLevelController>();
        bonus->BonusCoin = coinTemplate;
        bonus->BonusCoinParent = &engine::CreateObject("Coins")->transform();
        bonus->BonusCoinRef = &engine::CreateObject("CoinTarget")->transform();
        bonus->BonusCoinRef->SetPosition({3, 4, 0});
        bonus->BonusLevelSoaps = {h.runtime().CreateTemplate("BonusSoap")};
        bonus->Knives = {h.runtime().CreateTemplate("KnifeModel")};
        engine::GameObject* bar = engine::CreateObject("TopBar");
        topBar = bar->AddComponent<getTopBarInfo>();
        topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        topBar->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();
        knife = MakeKnife();
        bonus->CurrentKnifeParent = &knife->gameObject();
        h.Step();
        knife->CanCut(2);
    }

    void KnockCells(int count) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* cell = engine::CreateObject("Cell");
            // The cells nearly coincide so that one frame knocks the whole batch: the eighth sits
            // just 0.07 from the knife, well inside the 0.3 at which the boxes touch.
            cell->transform().SetPosition(knife->transform().position() + engine::Vector3(0.01f * i, 0, 0));
            cell->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
            cell->AddComponent<engine::Rigidbody>()->isKinematic = true;
        }
        h.Step();
    }

    engine::GameObject* coinTemplate = nullptr;
    BonusLevelController* bonus = nullptr;
    getTopBarInfo* topBar = nullptr;
    KnifeControl* knife = nullptr;
};

TEST_F(BonusKnifeTest, EveryFourthKnockedCellPaysAFlyingCoinCountingAcrossLayers) {
    KnockCells(3);
    EXPECT_EQ(bonus->TotalBonusCoins, 0);
    EXPECT_EQ(bonus->BonusCoinParent->childCount(), 0);
    KnockCells(1);  // the 4th, a frame later (as on the next layer)
    EXPECT_EQ(bonus->TotalBonusCoins, 1);
    EXPECT_EQ(bonus->BonusCoinParent->childCount(), 1);
    EXPECT_EQ(sound->efxSource->clip, sound->CoinSound);
    // Cells 5 to 12 pass two multiples of four in a single frame, so two coins must be paid at
    // once, not one per frame.
    KnockCells(8);
    EXPECT_EQ(bonus->TotalBonusCoins, 3);
    EXPECT_EQ(bonus->BonusCoinParent->childCount(), 3);
    // The top bar shows the stored balance plus the bonus; the store is left alone.
    EXPECT_EQ(topBar->coinsNum, 103);
    EXPECT_EQ(topBar->Coins->text, "103");
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 100);

    // The coin flies to the target and grows to full size.
    engine::Transform* coin = bonus->BonusCoinParent->GetChild(0);
    // The finger is not lifted during the flight, because that would destroy the coin being
    // watched.
    h.StepSeconds(2.1f);
    // The coins' parent stays at the origin, so the coin's local position can be compared directly
    // with the target's (3, 4).
    EXPECT_NEAR(coin->localPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(coin->localPosition().y, 4.0f, 1e-3f);
    EXPECT_NEAR(coin->localScale().x, 1.0f, 1e-4f);
}

TEST_F(BonusKnifeTest, LiftingTheFingerRemovesTheCoinsInFlight) {
    KnockCells(8);
    ASSERT_EQ(bonus->BonusCoinParent->childCount(), 2);
    h.Down(540, 960);
    // Press and release fall in separate frames, so the knife sees the finger down before it sees
    // it lift.
    h.Step();
    h.Up(540, 960);
    h.Step();
    EXPECT_EQ(bonus->BonusCoinParent->childCount(), 0);
    // The total is credited when the cells are knocked, so removing the flying coins takes nothing
    // away: 8 cells still count as 2.
    EXPECT_EQ(bonus->TotalBonusCoins, 2);
}

}  // namespace
}  // namespace lather
