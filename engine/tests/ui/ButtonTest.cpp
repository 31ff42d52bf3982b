/*
 * Drives buttons with simulated pointer input and with direct calls to Click(), then checks which
 * calls ran, in what order, and how the button was drawn. A binding names a method of the
 * ClickTarget on one shared object. That method adds an entry to gCalls, noting which object was
 * selected at that moment, and the tests compare the list with what they expect. Pointer events
 * are followed by h.Step() before anything is checked, because the results are read after a frame
 * has run.
 */
#include "UITestScene.h"
#include "engine/core/Binding.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

// One recorded call. The defaulted comparison lets a test compare whole lists, so order, argument
// and selection are checked together.
struct Call {
    std::string what;
    std::string selected;  // the selected object while the call ran
    bool operator==(const Call&) const = default;
};
// Global so that both ClickTarget's methods and listeners without captures can write to it.
std::vector<Call> gCalls;

std::string SelectedName() {
    GameObject* o = EventSystem::current().currentSelectedGameObject();
    return o ? o->name() : "(none)";
}

// A game-side component whose methods buttons call, one per argument kind.
class ClickTarget : public Component {
public:
    void Plain() { gCalls.push_back({"Plain", SelectedName()}); }
    void WithInt(int v) { gCalls.push_back({"Int " + std::to_string(v), SelectedName()}); }
    // fmt prints the shortest form, so 0.5f gives "Float 0.5"; std::to_string would give
    // "0.500000".
    void WithFloat(float v) { gCalls.push_back({"Float " + fmt::format("{}", v), SelectedName()}); }
    void WithText(std::string v) { gCalls.push_back({"Text " + v, SelectedName()}); }
    void WithBool(bool v) {
        gCalls.push_back({std::string("Bool ") + (v ? "true" : "false"), SelectedName()});
    }
    // Bindings find methods by these strings, so they must match the names the tests pass to Bind.
    static void Describe(TypeInfo<ClickTarget>& t) {
        t.method("Plain", &ClickTarget::Plain)
            .method("WithInt", &ClickTarget::WithInt)
            .method("WithFloat", &ClickTarget::WithFloat)
            .method("WithText", &ClickTarget::WithText)
            .method("WithBool", &ClickTarget::WithBool);
    }
};

class ButtonTest : public UIFixture {
protected:
    // Separate from every button, so a recorded name shows which button was selected and not which
    // object was called.
    GameObject* targetObject = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        // The list outlives each test, so entries left by an earlier one would break the
        // comparisons.
        gCalls.clear();
        TypeRegistry::Get().Register<ClickTarget>("ClickTarget");
        targetObject = CreateObject("Target");
        targetObject->AddComponent<ClickTarget>();
    }

    // A 200 x 100 button centred at `centre`.
    Button* MakeButton(const std::string& name, const Vector2& centre, GameObject* parent = nullptr) {
        // The image gives the button an area to hit and a graphic to tint. At {540, 960} it covers
        // x 440 to 640 and y 910 to 1010.
        Image* image = ImageAt(name, centre, {200, 100}, parent);
        return image->gameObject().AddComponent<Button>();
    }
    Binding Bind(const std::string& method, MethodArg arg = {}) {
        return Binding{targetObject, "ClickTarget", method, std::move(arg)};
    }
    // Press and release fall in separate frames, so the press has been handled before the release
    // arrives.
    void Tap(const Vector2& p) {
        h.Down(p.x, p.y);
        h.Step();
        h.Up(p.x, p.y);
        h.Step();
    }
};

// Bindings run in list order and listeners added in code run after them. "Play" in the first entry
// already shows that selection happens before any call.
TEST_F(ButtonTest, AClickRunsItsBindingsInOrderWithTheirArgumentsWhileTheButtonIsSelected) {
    Button* play = MakeButton("Play", {540, 960});
    play->onClick.persistentCalls = {Bind("WithInt", 300), Bind("Plain"), Bind("WithFloat", 0.5f),
                                     Bind("WithText", std::string("Reward received")),
                                     Bind("WithBool", true)};
    play->onClick.AddListener([] { gCalls.push_back({"listener", SelectedName()}); });
    Tap({540, 960});
    const std::vector<Call> expected{{"Int 300", "Play"},   {"Plain", "Play"},
                                     {"Float 0.5", "Play"}, {"Text Reward received", "Play"},
                                     {"Bool true", "Play"}, {"listener", "Play"}};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(ButtonTest, TheClickHappensWhenThePointerComesUpNotWhenItGoesDown) {
    Button* b = MakeButton("B", {540, 960});
    b->onClick.persistentCalls = {Bind("Plain")};
    h.Down(540, 960);
    h.Step();
    EXPECT_TRUE(gCalls.empty());
    // The press is remembered without running anything; the release turns it into a click.
    EXPECT_EQ(EventSystem::current().pressedButton(), b);
    h.Up(540, 960);
    h.Step();
    EXPECT_EQ(gCalls.size(), 1u);
    // A tap within one frame clicks too.
    h.Down(540, 960);
    h.Up(540, 960);
    h.Step();
    EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(ButtonTest, ButtonsThatCannotBeClicked) {
    struct NoClickCase {
        const char* why;
        bool refusesDirectClicks;  // a cover stops the pointer only
        void (*prepare)(Button&);
    } cases[] = {
        {"not interactable", true, [](Button& b) { b.interactable = false; }},
        {"its component disabled", true, [](Button& b) { b.SetEnabled(false); }},
        {"its object hidden", true, [](Button& b) { b.gameObject().SetActive(false); }},
        {"covered by a picture on top", false,
         [](Button& b) {
             // Created after the button under the same parent and stretched over all of it, so it
             // lies on top at the tapped point.
             GameObject* cover = CreateObject("Cover", b.transform().parent());
             auto* rt = cover->AddComponent<RectTransform>();
             rt->StretchTo({0, 0}, {1, 1});
             cover->AddComponent<Image>();
         }},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        Button* b = MakeButton("B", {540, 960});
        b->onClick.persistentCalls = {Bind("Plain")};
        b->onClick.AddListener([] { gCalls.push_back({"listener", ""}); });
        c.prepare(*b);
        Tap({540, 960});
        EXPECT_TRUE(gCalls.empty()) << c.why;
        // Click() skips the search for what is under the pointer, so the covered button accepts it
        // while the other three cases return false.
        EXPECT_EQ(b->Click(), !c.refusesDirectClicks) << c.why;
        // The list was empty after the tap, so anything in it now came from Click().
        EXPECT_EQ(gCalls.empty(), c.refusesDirectClicks) << c.why;
        // Every case puts its button in the same place, so the old one must be gone before the
        // next is made.
        Destroy(&b->gameObject());
        // Only the last case makes a cover, so Find gives null in the others.
        if (GameObject* cover = h.runtime().Find("Cover")) Destroy(cover);
        h.Step();
    }
}

TEST_F(ButtonTest, ADisabledButtonLetsTheClickThroughToTheButtonAboveItButANonInteractableOneDoesNot) {
    Button* panel = MakeButton("Panel", {540, 960});
    // Now spans x 140 to 940 and y 560 to 1360, leaving plenty of panel around the inner button.
    panel->GetComponent<RectTransform>()->sizeDelta = {800, 800};
    panel->onClick.persistentCalls = {Bind("WithText", std::string("panel"))};
    Button* inner = MakeButton("Inner", {0, 0}, &panel->gameObject());
    inner->onClick.persistentCalls = {Bind("WithText", std::string("inner"))};

    inner->SetEnabled(false);
    Tap({540, 960});
    EXPECT_EQ(gCalls, (std::vector<Call>{{"Text panel", "Panel"}}));

    gCalls.clear();
    inner->SetEnabled(true);
    // Still enabled, so it takes the press itself and the panel behind never sees it.
    inner->interactable = false;
    Tap({540, 960});
    EXPECT_TRUE(gCalls.empty());
    // The first tap left Panel selected; a press on a button that is not interactable clears that.
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
}

TEST_F(ButtonTest, DraggingOffTheButtonBeforeLettingGoCancelsTheClick) {
    Button* b = MakeButton("B", {540, 960});
    b->onClick.persistentCalls = {Bind("Plain")};
    h.Down(540, 960);
    h.Step();
    // Well outside the button, whose right edge is at 640 and lower edge at 910.
    h.Move(900, 200);
    h.Step();
    EXPECT_FALSE(EventSystem::current().pointerOverPressedButton());
    h.Up(900, 200);
    h.Step();
    EXPECT_TRUE(gCalls.empty());
    // Selection went to the button at the press, and a press on empty space clears it.
    EXPECT_EQ(SelectedName(), "B");
    Tap({50, 50});
    EXPECT_EQ(SelectedName(), "(none)");
}

TEST_F(ButtonTest, PressedAndDisabledTintsColourTheTargetGraphic) {
    Button* b = MakeButton("B", {540, 960});
    b->GetComponent<Image>()->color = {1, 0.5f, 1, 1};
    // Draws afresh on each call and reads the first corner of the first triangle, which belongs to
    // the button's image.
    auto drawnColour = [&] { return Triangles(Drawn()).at(0)[0].color; };
    h.Step();
    EXPECT_EQ(drawnColour(), Color(1, 0.5f, 1, 1));
    h.Down(540, 960);
    h.Step();
    EXPECT_NEAR(drawnColour().r, 0.784f, 1e-5f);
    // The tint multiplies the image's own colour: 0.5 x 0.784 = 0.392 in green, while red, at 1,
    // gives 0.784.
    EXPECT_NEAR(drawnColour().g, 0.392f, 1e-5f);
    h.Up(540, 960);
    h.Step();
    // The full colour returns after the release, so tints do not build up from press to press.
    EXPECT_EQ(drawnColour(), Color(1, 0.5f, 1, 1));
    b->interactable = false;
    h.Step();
    EXPECT_NEAR(drawnColour().a, 0.502f, 1e-5f);
    // A disabled component is drawn normally.
    b->interactable = true;
    b->SetEnabled(false);
    h.Step();
    EXPECT_EQ(drawnColour(), Color(1, 0.5f, 1, 1));
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndAreNotCopiedWithTheButton) {
    Button* b = MakeButton("B", {540, 960});
    b->onClick.persistentCalls = {Bind("Plain")};
    b->onClick.AddListener([] { gCalls.push_back({"listener", ""}); });
    // The copied binding still points at targetObject, which lies outside the copied button.
    Button* copy = Instantiate(*b, b->transform().parent());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->onClick.listenerCount(), 0);
    ASSERT_EQ(copy->onClick.persistentCalls.size(), 1u);
    EXPECT_TRUE(copy->Click());
    // Click() selects the button without any pointer, which is why the entry names "B". The
    // missing listener entry confirms the count above.
    EXPECT_EQ(gCalls, (std::vector<Call>{{"Plain", "B"}}));

    gCalls.clear();
    // Leaves persistentCalls alone, so "Plain" still runs.
    b->onClick.RemoveAllListeners();
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(gCalls, (std::vector<Call>{{"Plain", "B"}}));
}

// The bad binding comes first, so the one entry from "Plain" proves that the list carries on after
// a failure.
TEST_F(ButtonTest, ABindingToAMissingMethodIsLoggedAndTheRestStillRun) {
    Button* b = MakeButton("B", {540, 960});
    b->onClick.persistentCalls = {Bind("NoSuchMethod"), Bind("Plain")};
    Tap({540, 960});
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(h.log().Count(LogLevel::Error, "NoSuchMethod"), 1);
}

TEST_F(ButtonTest, ClickBindingsAreRegisteredForContent) {
    const ComponentType* type = TypeRegistry::Get().Find("Button");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->FindField("onClick");
    ASSERT_NE(field, nullptr);
    // Content sees onClick as a plain list of bindings, not as the event object that also holds
    // listeners.
    EXPECT_EQ(field->type, std::type_index(typeid(std::vector<Binding>)));
    Button* b = MakeButton("B", {540, 960});
    // The address leads to the list Click() runs, so a binding pushed here takes effect at once.
    // The cast must match the type checked above.
    auto* calls = static_cast<std::vector<Binding>*>(field->address(*b));
    calls->push_back(Bind("WithInt", 7));
    EXPECT_TRUE(b->Click());
    EXPECT_EQ(gCalls, (std::vector<Call>{{"Int 7", "B"}}));
}

}  // namespace
