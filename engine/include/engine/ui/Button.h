#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/ClickEvent.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A clickable element: a pointer that goes down and comes up over it clicks it. A button that is
// not `interactable` swallows the click and is drawn with the disabled tint; a disabled button
// component is drawn normally but lets the click through to a button above it in the hierarchy.
class Button : public Component {
public:
    bool interactable = true;
    // The graphic that takes the tint; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    ClickEvent onClick;

    static void Describe(TypeInfo<Button>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Clicks the button as the pointer would: it becomes the selected object and its calls run,
    // unless it is inactive, disabled or not interactable. Returns whether it clicked.
    bool Click();

    bool IsInteractable() const { return interactable; }
    // The graphic the tint goes to, if any.
    Graphic* TintTarget() const;
    // Sets the target's tint for this frame's state.
    void ApplyTint(bool pressedAndOver);
};

}  // namespace engine
