/*
 * Checks that the type registry exposes interface components to content by name, and that a held
 * press does not survive a scene change. RegisterEngineTypes must run before the lookups. A
 * component name then leads to its type, a field name to that field's C++ type, and the field's
 * address to the value inside one particular component. The scene test works through the event
 * system instead, loading another scene between press and release.
 */
#include <typeindex>

#include "UITestScene.h"
#include "engine/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIGradient.h"

using namespace engine;
using namespace uitest;

namespace {

// What content files set on interface components: each field by name, with the C++ type the
// content reader must fill.
TEST(UIRegistrationTest, ContentCanSetEveryInterfaceField) {
    // Each registry test calls this itself, so either can run alone.
    RegisterEngineTypes();
    struct FieldCase {
        const char* component;
        const char* field;
        // A type_index can be stored and compared by value, which a type_info cannot, and typeid
        // converts to it.
        std::type_index type;
    } cases[] = {
        {"Canvas", "referenceResolution", typeid(Vector2)},
        {"Canvas", "matchWidthOrHeight", typeid(float)},
        {"Canvas", "sortingOrder", typeid(int)},
        {"RectTransform", "anchorMin", typeid(Vector2)},
        {"RectTransform", "anchorMax", typeid(Vector2)},
        {"RectTransform", "pivot", typeid(Vector2)},
        {"RectTransform", "anchoredPosition", typeid(Vector2)},
        {"RectTransform", "sizeDelta", typeid(Vector2)},
        {"Image", "color", typeid(Color)},
        {"Image", "raycastTarget", typeid(bool)},
        {"Image", "sprite", typeid(SpritePtr)},
        {"Image", "type", typeid(Image::Type)},
        {"Image", "fillMethod", typeid(Image::FillMethod)},
        {"Image", "fillOrigin", typeid(int)},
        {"Image", "fillAmount", typeid(float)},
        {"Image", "fillClockwise", typeid(bool)},
        {"Image", "preserveAspect", typeid(bool)},
        {"Text", "text", typeid(std::string)},
        {"Text", "font", typeid(std::string)},
        {"Text", "fontSize", typeid(int)},
        {"Text", "alignment", typeid(TextAnchor)},
        {"Text", "wrap", typeid(bool)},
        {"Text", "color", typeid(Color)},
        {"Button", "interactable", typeid(bool)},
        {"Button", "targetGraphic", typeid(Ref<Graphic>)},
        {"Button", "onClick", typeid(std::vector<Binding>)},
        {"Button", "pressedColor", typeid(Color)},
        {"UIGradient", "linearColor1", typeid(Color)},
        {"UIGradient", "linearColor2", typeid(Color)},
        {"UIGradient", "angle", typeid(float)},
    };
    for (const auto& c : cases) {
        const ComponentType* type = TypeRegistry::Get().Find(c.component);
        // The pointer is used next, so a missing name ends the test here. A wrong type below is
        // only recorded, and the remaining rows are still checked.
        ASSERT_NE(type, nullptr) << c.component;
        const FieldInfo* field = type->FindField(c.field);
        ASSERT_NE(field, nullptr) << c.component << "." << c.field;
        EXPECT_EQ(field->type, c.type) << c.component << "." << c.field;
    }
}

TEST(UIRegistrationTest, FieldAddressesReachTheComponentsOwnValues) {
    RegisterEngineTypes();
    // A plain TEST has no fixture, so it needs its own harness before it creates objects.
    testkit::Harness h;
    GameObject* o = CreateObject("Bar");
    auto* image = o->AddComponent<Image>();
    const FieldInfo* fill = TypeRegistry::Get().Find("Image")->FindField("fillAmount");
    *static_cast<float*>(fill->address(*image)) = 0.4f;
    // Exact comparison is fine because the same float is written and read back with no arithmetic
    // between.
    EXPECT_EQ(image->fillAmount, 0.4f);
    const FieldInfo* colour = TypeRegistry::Get().Find("Image")->FindField("color");
    *static_cast<Color*>(colour->address(*image)) = {1, 0, 0, 1};
    EXPECT_EQ(image->color, Color(1, 0, 0, 1));
    // Content can call the native-size step as a method.
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 64, 32};
    image->sprite = sprite;
    // The method is found by its name and run on this image, and the sprite's 64 x 32 rectangle
    // becomes the element's size.
    EXPECT_TRUE(TypeRegistry::Get().Invoke(*image, "SetNativeSize"));
    EXPECT_EQ(image->rectTransform().sizeDelta, Vector2(64, 32));
}

class SceneChangeTest : public UIFixture {};

// The press begins on a button that the scene change removes, so both the selection and the
// pressed button must be dropped before the release arrives.
TEST_F(SceneChangeTest, APressLeftOverFromAnUnloadedSceneClicksNothing) {
    h.runtime().RegisterScene("Next", [] { CreateObject("Empty"); });
    Image* image = ImageAt("Play", {540, 960}, {300, 300});
    // Captured by reference, so the listener must not run once this test has returned.
    int clicks = 0;
    image->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    h.Down(540, 960);
    h.Step();
    // Proves that the press landed; without it the null checks after the load would pass even if
    // nothing had been hit.
    ASSERT_NE(EventSystem::current().currentSelectedGameObject(), nullptr);
    h.runtime().LoadScene("Next");
    // The load has taken effect by the end of this frame, with the pointer still down.
    h.Step();
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
    EXPECT_EQ(EventSystem::current().pressedButton(), nullptr);
    // The release comes where Play used to be, so a remembered press would count as a click here.
    h.Up(540, 960);
    h.Step();
    EXPECT_EQ(clicks, 0);
    // The new scene holds just one bare object, so no interface element lies under the pointer.
    EXPECT_FALSE(IsPointerOverUIObject());
}

}  // namespace
