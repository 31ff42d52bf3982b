/*
 * Runs the UI of a frame: pointer input goes to the event system in the input phase, and before
 * rendering the canvases are laid out and turned into triangles. Layout walks each outer canvas
 * from parent to child and fills graphics_ in drawing order; Draw then goes through that list.
 * Button tints are applied first, because Draw reads the tint of each graphic later.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "core/RefList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGradient.h"

namespace engine {

// Created on first use and owned by the current Runtime, so a new Runtime gets its own system.
UISystem& UISystem::Get() {
    Runtime& runtime = Runtime::Current();
    if (UISystem* system = runtime.GetSystem<UISystem>()) return *system;
    auto owned = std::make_unique<UISystem>();
    UISystem* raw = owned.get();
    runtime.AddSystem(std::move(owned));
    return *raw;
}

void UISystem::AddCanvas(Canvas* canvas) {
    AddOnce(canvases_, canvas);
}
void UISystem::RemoveCanvas(Canvas* canvas) {
    RemoveGone(canvases_, canvas);
}
void UISystem::AddButton(Button* button) {
    AddOnce(buttons_, button);
}
void UISystem::RemoveButton(Button* button) {
    RemoveGone(buttons_, button);
}

void UISystem::OnFrame(FramePhase phase, float) {
    if (phase == FramePhase::Input) {
        EventSystem::current().ProcessPointer(Runtime::Current().input());
    } else if (phase == FramePhase::PreRender) {
        OverlayDrawList& list = OverlayDrawList::Current();
        list.Clear();
        Draw(list);
    }
}

// The list from the last layout refers to graphics of the scene that is going away, so it is
// emptied along with the pointer state.
void UISystem::OnSceneUnload() {
    EventSystem::current().Reset();
    graphics_.clear();
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_) {
        Canvas* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A canvas inside another canvas is laid out as part of the outer one.
        Transform* p = c->transform().parent();
        bool nested = false;
        for (; p && !nested; p = p->parent()) nested = p->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) out.push_back(c);
    }
    // The stable sort keeps canvases with equal sortingOrder in the order they have in canvases_,
    // so they do not swap places between frames.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UISystem::Layout() {
    graphics_.clear();
    const Input& input = Runtime::Current().input();
    for (Canvas* canvas : SortedCanvases()) {
        // Has to come before the children, which start from the rectangle and matrix of the
        // canvas.
        canvas->LayoutToScreen(input.screenWidth, input.screenHeight);
        auto* rt = canvas->gameObject().GetComponent<RectTransform>();
        // The canvas's own graphic is listed before its children, so it is drawn beneath them.
        if (Graphic* g = canvas->gameObject().GetComponent<Graphic>(); g && g->isActiveAndEnabled()) {
            graphics_.push_back({g, rt, canvas});
        }
        LayoutChildren(canvas->transform(), rt->rect(), rt->screenMatrix(), canvas);
    }
}

// Goes depth first: a child needs the finished rectangle of its parent, and the same order puts
// children on top of parents and later siblings on top of earlier ones.
void UISystem::LayoutChildren(Transform& parent, const Rect& parentRect, const Matrix4x4& parentMatrix,
                              Canvas* canvas) {
    for (Transform* child : parent.children()) {
        GameObject& object = child->gameObject();
        if (!object.activeInHierarchy() || object.isDestroyed()) continue;
        RectTransform* rt = object.GetComponent<RectTransform>();
        // A plain object between UI elements gets a RectTransform, so that its children still have
        // a rectangle to be laid out in.
        if (!rt) rt = object.AddComponent<RectTransform>();
        const Input& input = Runtime::Current().input();
        rt->Layout(parentRect, parentMatrix, Canvas::IsLandscape(input.screenWidth, input.screenHeight));
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled()) graphics_.push_back({g, rt, canvas});
        }
        LayoutChildren(*child, rt->rect(), rt->screenMatrix(), canvas);
    }
}

void UISystem::ApplyButtonTints() {
    const EventSystem& events = EventSystem::current();
    for (const auto& r : buttons_) {
        Button* b = r.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        // A button looks pressed only while the pointer is over it; dragging off it takes the
        // pressed tint away though it is still the pressed button.
        b->ApplyTint(events.pressedButton() == b && events.pointerOverPressedButton());
    }
}

void UISystem::Draw(OverlayDrawList& list) {
    ApplyButtonTints();
    Layout();
    std::vector<UIVertex> vertices;
    for (const LaidOutGraphic& item : graphics_) {
        vertices.clear();
        const Matrix4x4& m = item.rect->screenMatrix();
        // Pixels per local unit along the element's x axis (canvas scale times its own scale).
        const float pixelScale = std::hypot(m[0][0], m[0][1]);
        item.graphic->Populate(item.rect->rect(), {pixelScale}, vertices);
        if (vertices.empty()) continue;
        if (const UIGradient* gradient = item.graphic->gameObject().GetComponent<UIGradient>();
            gradient && gradient->isActiveAndEnabled()) {
            gradient->ModifyMesh(item.rect->rect(), vertices);
        }
        const Color tint = item.graphic->tint();
        const TexturePtr texture = item.graphic->mainTexture();
        Vector2 snap(0);
        if (item.graphic->snapsToPixels() && m[0][1] == 0 && m[1][0] == 0) {
            // One shift, taken from the first vertex, is used for the whole graphic, so its size
            // stays the same: a vertex at 10.3 moves everything by -0.3. Rotated elements are left
            // alone, as their edges do not follow the pixel grid.
            const Vector2 first(m * Vector4(vertices[0].position, 0, 1));
            snap = glm::round(first) - first;
        }
        // The vertices are a plain triangle list, three to each triangle; a rest of one or two is
        // not drawn.
        for (std::size_t i = 0; i + 2 < vertices.size(); i += 3) {
            OverlayVertex v[3];
            for (int k = 0; k < 3; ++k) {
                const UIVertex& u = vertices[i + k];
                v[k] = {Vector2(m * Vector4(u.position, 0, 1)) + snap, u.uv, u.color * tint};
            }
            list.AddTriangle(texture, v[0], v[1], v[2]);
        }
    }
}

}  // namespace engine
