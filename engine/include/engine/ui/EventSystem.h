#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Input;

// One element under a screen point.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Turns the pointer into clicks on buttons and answers what lies under the pointer. One per runtime.
//
// A pointer going down over a button presses it and makes it the selected object (over anything
// else the selection is cleared); coming up over the same button clicks it. The selected object
// stays set while the click's calls run, and after, until the next press.
class EventSystem {
public:
    // The current runtime's event system.
    static EventSystem& current();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* object) { selected_ = object; }

    // Every raycast target under `screenPosition`, topmost first. Elements under an inactive
    // parent, disabled graphics and graphics with raycastTarget off are not seen.
    std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition) const;
    // Whether the pointer, where it is now, is over any raycast target.
    bool IsPointerOverGameObject() const;

    // The button that took the pointer's press and has not yet seen it come up.
    Button* pressedButton() const;
    bool pointerOverPressedButton() const { return pointerOverPressed_; }

    // Run in the input phase of every frame.
    void ProcessPointer(const Input& input);
    // The scene is going: forget the press (the selection reads empty once its object is gone).
    void Reset();

private:
    // The enabled button that handles a press on `hit`: the first active and enabled button on the
    // object or its parents.
    static Button* HandlerOf(GameObject* hit);
    Button* HandlerAt(const Vector2& screenPosition) const;
    void PointerDown(const Vector2& position);
    void PointerUp(const Vector2& position);

    Ref<GameObject> selected_;
    Ref<Button> pressed_;
    bool pointerOverPressed_ = false;
};

// A raycast of the interface at the current pointer position: true when it hits any element.
bool IsPointerOverUIObject();

}  // namespace engine
