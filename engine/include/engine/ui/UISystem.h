#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/math/Math.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class OverlayDrawList;
class RectTransform;
class Transform;

// One graphic as laid out this frame, in drawing order.
struct LaidOutGraphic {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
};

// Lays out every enabled canvas for the screen, feeds the pointer to the event system (input phase)
// and draws the interface into the overlay draw list (pre-render phase). Added to the runtime when
// the first canvas is enabled.
class UISystem : public System {
public:
    const char* Name() const override { return "ui"; }
    void OnFrame(FramePhase phase, float deltaTime) override;
    void OnSceneUnload() override;

    // The current runtime's interface system (added on first use).
    static UISystem& Get();

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddButton(Button* button);
    void RemoveButton(Button* button);

    // Places every element of every enabled canvas for the current screen size.
    void Layout();
    // Lays out, then writes the triangles of every visible graphic into `list`.
    void Draw(OverlayDrawList& list);
    // The graphics of the last layout, in drawing order (later on top).
    const std::vector<LaidOutGraphic>& graphics() const { return graphics_; }

private:
    std::vector<Canvas*> SortedCanvases() const;
    void LayoutChildren(Transform& parent, const Rect& parentRect, const Matrix4x4& parentMatrix,
                        Canvas* canvas);
    void ApplyButtonTints();

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Button>> buttons_;
    std::vector<LaidOutGraphic> graphics_;
};

}  // namespace engine
