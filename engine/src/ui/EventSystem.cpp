/*
 * Turns pointer input into button clicks. A press remembers the button under the pointer, holding
 * tracks whether the pointer is still over it, and a release clicks it only if it is again the
 * topmost handler there.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

EventSystem& EventSystem::current() {
    return Runtime::Current().Service<EventSystem>();
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) const {
    std::vector<RaycastResult> hits;
    if (!Runtime::Current().GetSystem<UISystem>()) return hits;
    UISystem& ui = UISystem::Get();
    // Brings the rectangles up to date before they are tested.
    ui.Layout();
    const auto& graphics = ui.graphics();
    // Walks the list backwards, so the last graphic is the first hit; HandlerAt relies on that
    // order.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (!it->graphic->raycastTarget) continue;
        if (it->rect->ContainsScreenPoint(screenPosition)) {
            hits.push_back({&it->graphic->gameObject(), it->graphic, it->canvas});
        }
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
    return !RaycastAll(Runtime::Current().input().position()).empty();
}

Button* EventSystem::pressedButton() const {
    return pressed_.Get();
}

// Climbs from the hit object through its parents, so a label inside a button presses the button.
// One that is not interactable is still returned, and so shields any button above it in the
// hierarchy.
Button* EventSystem::HandlerOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        for (Button* b : t->gameObject().GetComponents<Button>()) {
            if (b->isActiveAndEnabled()) return b;
        }
    }
    return nullptr;
}

Button* EventSystem::HandlerAt(const Vector2& screenPosition) const {
    const auto hits = RaycastAll(screenPosition);
    // Only the first hit counts: a graphic without a button covers a button behind it.
    return hits.empty() ? nullptr : HandlerOf(hits.front().gameObject);
}

void EventSystem::PointerDown(const Vector2& position) {
    Button* handler = HandlerAt(position);
    pressed_ = handler;
    pointerOverPressed_ = handler != nullptr;
    selected_ = handler && handler->IsInteractable() ? &handler->gameObject() : nullptr;
}

void EventSystem::PointerUp(const Vector2& position) {
    Button* pressed = pressed_.Get();
    // Cleared before Click, so its callbacks see no button as pressed.
    pressed_ = nullptr;
    pointerOverPressed_ = false;
    if (!pressed || HandlerAt(position) != pressed) return;
    pressed->Click();
}

void EventSystem::ProcessPointer(const Input& input) {
    if (input.pressedThisFrame()) PointerDown(input.position());
    // Tested after the press, so a press and release within one frame still click.
    if (input.releasedThisFrame()) {
        PointerUp(input.position());
    } else if (input.held() && pressed_) {
        pointerOverPressed_ = HandlerAt(input.position()) == pressed_.Get();
    }
}

void EventSystem::Reset() {
    pressed_ = nullptr;
    pointerOverPressed_ = false;
}

bool IsPointerOverUIObject() {
    return EventSystem::current().IsPointerOverGameObject();
}

}  // namespace engine
