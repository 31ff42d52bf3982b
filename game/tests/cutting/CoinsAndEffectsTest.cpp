/*
 * Checks the pay count-up, the catcher, the rotator and the bobbing motion in the running cutting
 * scene. Each test builds its own small objects, steps the harness frame by frame and compares
 * what is shown, stored or moved with values worked out by hand. The count-up test takes its cases
 * from a table and forces the random pay by choosing a seed.
 */
#include <cmath>

#include "CuttingFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/cutting/CurrentLevelCoinsGeneration.h"
#include "game/cutting/Destroyer.h"
#include "game/cutting/Rotator.h"
#include "game/cutting/SinMove.h"

namespace lather {
namespace {

class CoinsAndEffectsTest : public CuttingTest {
protected:
    void SetUp() override { EnterScene("SoapCutting"); }
};

// A seed whose first draw of a level's pay is `pay`.
std::uint64_t SeedDrawing(int pay) {
    for (std::uint64_t seed = 1; seed < 100000; ++seed) {
        engine::Random::Seed(seed);
        // The bound is one past the highest pay because Range excludes it. The search spends the
        // draw, so the caller must seed again with the result to get the same pay.
        if (engine::Random::Range(CurrentLevelCoinsGeneration::kLowestPay,
                                  CurrentLevelCoinsGeneration::kHighestPay + 1) == pay) {
            return seed;
        }
    }
    ADD_FAILURE() << "no seed draws " << pay;
    return 0;
}

struct CountUpCase {
    int pay;
    std::vector<std::string> firstShown;  // the first texts shown
    int stepsShown;
    std::string shownWhenPaid;
};

// Test names show the case, not its bytes.
void PrintTo(const CountUpCase& c, std::ostream* os) {
    *os << "Pay" << c.pay;
}

class CountUpTest : public CoinsAndEffectsTest, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(CountUpTest, PayIsCountedUpFromTwentyAndPaidOnceJustBeforeTheEnd) {
    const CountUpCase c = GetParam();
    // Starting from 100 instead of 0 shows that the pay is added to the balance, and gives the
    // loop below a value to notice the payment by.
    engine::Prefs().SetInt("coins", 100);
    engine::GameObject* bar = engine::CreateObject("TopBar");
    auto* topBar = bar->AddComponent<getTopBarInfo>();
    topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
    topBar->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();
    // Gives the top bar a frame of its own before the panel exists, so it is there when the pay
    // arrives.
    h.Step();

    engine::GameObject* panel = engine::CreateObject("FinishPanel");
    auto* countUp = panel->AddComponent<CurrentLevelCoinsGeneration>();
    countUp->CurrentCoinsText =
        engine::CreateObject("Pay", &panel->transform())->AddComponent<engine::Text>();
    // The panel's draw must be the first after this seeding; another draw in between would change
    // the pay.
    engine::Random::Seed(SeedDrawing(c.pay));
    h.Step();  // starts: draws, stores and shows the first value
    EXPECT_EQ(engine::Prefs().GetInt("thisSession"), c.pay);

    std::vector<std::string> shown;
    std::string shownWhenPaid;
    int framesUntilDone = -1;
    // 150 frames are 2.5 s at 60 frames a second, enough for the longest case: a pay of 50 takes
    // 31 steps of 50 ms, or 1.55 s.
    for (int frame = 0; frame < 150; ++frame) {
        const std::string& text = countUp->CurrentCoinsText->text;
        // A text is recorded only when it differs from the last one, so the list holds the values
        // counted through, however many frames each stayed up.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        // Keeps the text on show in the first frame where the balance is no longer 100, which pins
        // the moment of payment.
        if (shownWhenPaid.empty() && engine::Prefs().GetInt("coins") != 100) shownWhenPaid = text;
        // The first frame with no coroutine left marks the end of the count.
        if (framesUntilDone < 0 && h.runtime().RoutineCount() == 0) framesUntilDone = frame;
        h.Step();
    }
    // An assertion that stops the test, because the range built next would run past the end of a
    // shorter list.
    ASSERT_GE(shown.size(), c.firstShown.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.firstShown.size()), c.firstShown);
    EXPECT_EQ(static_cast<int>(shown.size()), c.stepsShown);
    EXPECT_EQ(shown.back(), std::to_string(c.pay));
    EXPECT_EQ(shownWhenPaid, c.shownWhenPaid);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 100 + c.pay);
    EXPECT_EQ(topBar->Coins->text, std::to_string(100 + c.pay));
    // (pay - 19) steps of 50 ms, at 60 frames a second.
    EXPECT_NEAR(framesUntilDone / 60.0f, (c.pay - 19) * 0.05f, 0.05f);

    // Shown again, the panel does not count a second time.
    panel->SetActive(false);
    panel->SetActive(true);
    // Longer than the longest count of 1.55 s, so a second payment would have reached the balance
    // by now.
    h.StepSeconds(2);
    EXPECT_EQ(engine::Prefs().GetInt("coins"), 100 + c.pay);
}

// The count includes both ends, so 20 to 50 shows 31 texts and 20 to 33 shows 14. Payment comes
// one value before the last, at 49 and 32; with a pay of 20 there is no earlier value, so it comes
// at 20 itself.
INSTANTIATE_TEST_SUITE_P(Pays, CountUpTest,
                         ::testing::Values(CountUpCase{20, {"20"}, 1, "20"},
                                           CountUpCase{50, {"20", "21", "22"}, 31, "49"},
                                           CountUpCase{33, {"20", "21"}, 14, "32"}));

TEST_F(CoinsAndEffectsTest, CatcherDestroysWhateverLandsOnItExceptTheKnife) {
    engine::GameObject* catcher = engine::CreateObject("Catcher");
    catcher->transform().SetPosition({0, -2, 0});
    // Centred at y -2 and 1 high, its top lies at -1.5. It reaches from -10 to 10 in x, under all
    // three bodies.
    catcher->AddComponent<engine::BoxCollider>()->size = {20, 1, 20};
    catcher->AddComponent<Destroyer>();

    auto dropped = [](const char* objectName, float x) {
        engine::GameObject* o = engine::CreateObject(objectName);
        o->transform().SetPosition({x, 0, 0});
        o->AddComponent<engine::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        o->AddComponent<engine::Rigidbody>();
        // Returned as a Ref because it tests false after the object is destroyed, where a raw
        // pointer would dangle.
        return engine::Ref<engine::GameObject>(o);
    };
    engine::Ref<engine::GameObject> cell = dropped("Cell", 0);
    engine::Ref<engine::GameObject> stray = dropped("Coin", 3);
    engine::Ref<engine::GameObject> knife = dropped("KnifeRig", -3);
    // Collider and body match those of the other two; this component is added to make it the
    // knife.
    knife->AddComponent<KnifeControl>();
    // 1.5 s at 60 frames a second, for a fall of 1.25 units until the half-unit boxes touch the
    // catcher.
    h.Step(90);
    EXPECT_FALSE(cell);
    EXPECT_FALSE(stray);
    EXPECT_TRUE(knife);
}

TEST_F(CoinsAndEffectsTest, RotatorTurnsAtItsRatePerSecond) {
    engine::GameObject* spinner = engine::CreateObject("Spinner");
    spinner->AddComponent<Rotator>()->rotationSpeed = {0, 90, 0};
    h.StepSeconds(1);
    // A quarter turn about y should bring forward onto +x. The tolerance of 0.001 on the dot
    // product allows about 2.6 degrees of error.
    EXPECT_NEAR(glm::dot(spinner->transform().forward(), engine::Vector3(1, 0, 0)), 1.0f, 1e-3f);
}

TEST_F(CoinsAndEffectsTest, SiblingsBobAsATravellingWaveEachOffsetAhead) {
    engine::GameObject* canvas = engine::CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    std::vector<engine::RectTransform*> dots;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* dot = engine::CreateObject("Dot", &canvas->transform());
        auto* rect = dot->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {100.0f * i, 50};
        auto* wave = dot->AddComponent<SinMove>();
        // With no x magnitude, the dots must keep their x and move only up and down, between 20
        // and 80.
        wave->magnitude = {0, 30};
        wave->frequency = 2;
        wave->offset = 0.5f;
        dots.push_back(rect);
    }
    h.Step(30);
    // The wave follows the running game time, not the time since the dots were made, so the time
    // is read after stepping.
    const float t = engine::Time::time();
    for (int i = 0; i < 3; ++i) {
        // Each sibling leads the one before by 0.5 radians: the phases are 0, 0.5 and 1 for the
        // three dots.
        const float s = std::sin(2 * t + 0.5f * static_cast<float>(i));
        EXPECT_NEAR(dots[i]->anchoredPosition.x, 100.0f * i, 1e-3f);
        EXPECT_NEAR(dots[i]->anchoredPosition.y, 50 + 30 * s, 0.5f) << "dot " << i;
    }
}

}  // namespace
}  // namespace lather
