#pragma once

#include <array>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace engine {

// The rectangle of an interface element, placed inside its parent's rectangle. Anchors are
// fractions of the parent's rectangle; the pivot is a fraction of this rectangle; sizes and
// positions are in canvas units (the 1080 x 1920 reference).
//
// The object's Transform keeps the local position, rotation and scale that tweens move: its local
// position is this element's pivot relative to the parent's pivot. The layout keeps the two in
// step: a changed `anchoredPosition` moves the Transform, a moved Transform changes
// `anchoredPosition` (the field wins when both changed in the same frame).
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' reference point.
    Vector2 anchoredPosition{0, 0};
    // The size beyond the anchors' span (the whole size when both anchors are equal).
    Vector2 sizeDelta{100, 100};
    // The largest size the element takes, each axis (0: no limit). A stretched element wider than
    // this keeps the limit around its pivot: a portrait column stays a column on a landscape screen.
    Vector2 maxSize{0, 0};
    // Shrink the element and everything in it, around its pivot, when it is taller or wider than
    // its parent: a panel laid out for a tall screen still shows whole on a short one.
    bool shrinkToFit = false;
    // Added to the anchors' reference point on a landscape screen (Canvas::IsLandscape): a panel stacked in
    // one column on a phone can stand in two columns in landscape.
    Vector2 landscapeOffset{0, 0};

    static void Describe(TypeInfo<RectTransform>& t);

    // The rectangle in this element's own space (the pivot at the origin), as of the last layout.
    const Rect& rect() const { return rect_; }
    // What `shrinkToFit` scaled the element by in the last layout (1: not at all).
    float fitScale() const { return fitScale_; }
    // Local-to-screen matrix (pixels from the bottom-left) as of the last layout.
    const Matrix4x4& screenMatrix() const { return screenMatrix_; }
    // The corners in screen pixels, counter-clockwise from the bottom-left.
    std::array<Vector2, 4> ScreenCorners() const;
    // Whether a screen point falls inside the rectangle (false when the element is scaled to nothing).
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // Anchors at `min` and `max` with no offsets: the element covers exactly that part of its parent.
    void StretchTo(const Vector2& min, const Vector2& max);

    // The rectangle an element gets inside `parentRect` (parent space, origin at the parent's pivot).
    static Rect ComputeRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax,
                            const Vector2& pivot, const Vector2& sizeDelta);
    // The point of `parentRect` the anchored position is measured from.
    static Vector2 AnchorReference(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax,
                                   const Vector2& pivot);

    // Run by the layout, parents first: places the element in `parentRect` under `parentMatrix`
    // (on a landscape screen, moved by `landscapeOffset`).
    void Layout(const Rect& parentRect, const Matrix4x4& parentMatrix, bool landscape = false);
    // The canvas sets its own rectangle directly.
    void SetLaidOut(const Rect& rect, const Matrix4x4& screenMatrix);

private:
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
    Rect rect_{-50, -50, 100, 100};
    Matrix4x4 screenMatrix_{1};
    float fitScale_ = 1.0f;
    Vector2 lastAnchored_{kUnset, kUnset};
    Vector2 lastLocal_{kUnset, kUnset};
};

// The anchors that make a full-canvas child cover `screenRect` (pixels from the bottom-left) of a
// screen of `screenWidth` x `screenHeight` pixels: each corner over the integer screen size.
struct AnchorPair {
    Vector2 min{0};
    Vector2 max{1};
};
AnchorPair AnchorsOfScreenRect(const Rect& screenRect, int screenWidth, int screenHeight);

}  // namespace engine
