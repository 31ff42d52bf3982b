/*
 * Asks the event system what lies under a point and checks the names it returns, topmost first.
 * What is hit follows the drawing order: children above parents, later siblings above earlier
 * ones, higher canvases above lower. The tests also cover what hides an element from the query.
 */
#include "UITestScene.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

class RaycastTest : public UIFixture {
protected:
    std::vector<std::string> NamesAt(const Vector2& p) {
        std::vector<std::string> names;
        for (const RaycastResult& r : EventSystem::current().RaycastAll(p))
            names.push_back(r.gameObject->name());
        return names;
    }
};

TEST_F(RaycastTest, ReportsEveryElementUnderThePointTopmostFirst) {
    GameObject* panel = &ImageAt("Panel", {540, 960}, {600, 600})->gameObject();
    ImageAt("Icon", {0, 0}, {100, 100}, panel);
    ImageAt("Label", {0, 0}, {300, 50}, panel);
    // Label was created after Icon, so it is on top. The point at y 1200 is inside the panel,
    // which reaches 1260, but clear of both children.
    EXPECT_EQ(NamesAt({540, 960}), (std::vector<std::string>{"Label", "Icon", "Panel"}));
    EXPECT_EQ(NamesAt({540, 1200}), (std::vector<std::string>{"Panel"}));
    EXPECT_TRUE(NamesAt({10, 10}).empty());
}

TEST_F(RaycastTest, ElementsThatTheRaycastDoesNotSee) {
    struct HiddenCase {
        const char* why;
        void (*prepare)(GameObject& parent, Image& image);
    } cases[] = {
        {"under an inactive parent", [](GameObject& parent, Image&) { parent.SetActive(false); }},
        {"inactive itself", [](GameObject&, Image& image) { image.gameObject().SetActive(false); }},
        {"raycast target off", [](GameObject&, Image& image) { image.raycastTarget = false; }},
        {"graphic disabled", [](GameObject&, Image& image) { image.SetEnabled(false); }},
        {"canvas disabled",
         [](GameObject& parent, Image&) {
             // The group's parent is the fixture's canvas, reached this way because a captureless
             // lambda cannot use the fixture's members.
             parent.transform().parent()->gameObject().GetComponent<Canvas>()->SetEnabled(false);
         }},
    };
    for (const auto& c : cases) {
        GameObject* group = Element("Group", {540, 960}, {400, 400});  // a group without a graphic
        Image* image = ImageAt("Target", {0, 0}, {100, 100}, group);
        // The target must be found first, or the empty result below would prove nothing. The group
        // is missing from the list as it has no graphic to hit.
        ASSERT_EQ(NamesAt({540, 960}), std::vector<std::string>{"Target"}) << c.why;
        c.prepare(*group, *image);
        // No frame is stepped after the change, so the query has to see it at once.
        EXPECT_TRUE(NamesAt({540, 960}).empty()) << c.why;
        // The canvas is shared by all the cases while the group is rebuilt each time, so it must
        // be switched on again here.
        canvas->SetEnabled(true);
        Destroy(group);
        h.Step();
    }
}

TEST_F(RaycastTest, ThePointerOverTheInterfaceIsWhatTouchControlsAsk) {
    ImageAt("Button", {540, 200}, {400, 150});
    h.Down(540, 200);
    h.Step();
    EXPECT_TRUE(IsPointerOverUIObject());
    // The button covers y 125 to 275. The pointer is still down here, so the answer follows its
    // present position, not where it was pressed.
    h.Move(540, 1200);
    h.Step();
    EXPECT_FALSE(IsPointerOverUIObject());
}

TEST_F(RaycastTest, HigherCanvasesAreHitFirst) {
    ImageAt("Low", {540, 960}, {200, 200});
    GameObject* top = CreateObject("Top Canvas");
    top->AddComponent<Canvas>()->sortingOrder = 1;
    GameObject* popup = CreateObject("Popup", &top->transform());
    popup->AddComponent<RectTransform>();
    popup->AddComponent<Image>();
    EXPECT_EQ(NamesAt({540, 960}), (std::vector<std::string>{"Popup", "Low"}));
}

TEST_F(RaycastTest, NoCanvasMeansNothingIsUnderThePointer) {
    Destroy(canvasObject);
    // The canvas is gone after this frame, and both queries must then answer with nothing instead
    // of failing.
    h.Step();
    EXPECT_TRUE(NamesAt({540, 960}).empty());
    EXPECT_FALSE(IsPointerOverUIObject());
}

}  // namespace
