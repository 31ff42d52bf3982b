/*
 * Turns the screen's safe rectangle into anchors and writes them to the object's RectTransform, on
 * waking and at each enable. The last applied rectangle is remembered, so an unchanged one writes
 * nothing.
 */
#include "game/audio/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace lather {

void SafeArea::Awake() {
    Panel = gameObject().GetComponent<engine::RectTransform>();
    Refresh();
}

void SafeArea::OnEnable() {
    Refresh();
}

void SafeArea::Refresh() {
    const engine::Rect r = GetSafeArea();
    if (r != LastSafeArea) ApplySafeArea(r);
}

engine::Rect SafeArea::GetSafeArea() const {
    return engine::Screen::safeArea();
}

void SafeArea::ApplySafeArea(const engine::Rect& r) {
    engine::RectTransform* panel = Panel.Get();
    if (!panel) {
        engine::Log::Error("SafeArea on '{}': the object has no RectTransform", name());
        return;
    }
    // Remembered only once a panel is there, so a refresh that failed is tried again at the next
    // enable.
    LastSafeArea = r;
    const engine::AnchorPair anchors =
        engine::AnchorsOfScreenRect(r, engine::Screen::width(), engine::Screen::height());
    panel->anchorMin = anchors.min;
    panel->anchorMax = anchors.max;
}

}  // namespace lather
