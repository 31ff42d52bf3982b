/*
 * Places a UI element within its parent's rectangle and answers where it lies on screen. Layout
 * turns the anchors, pivot and offsets into a local position, a rectangle around the pivot and a
 * matrix to the screen. A parent has to be laid out before its children, whose input is its
 * rectangle and matrix. The screen queries read the stored results, so they are as fresh as the
 * last Layout or SetLaidOut.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("maxSize", &RectTransform::maxSize)
        .field("shrinkToFit", &RectTransform::shrinkToFit)
        .field("landscapeOffset", &RectTransform::landscapeOffset);
}

Rect RectTransform::ComputeRect(const Rect& parentRect, const Vector2& anchorMin, const Vector2& anchorMax,
                                const Vector2& pivot, const Vector2& sizeDelta) {
    const Vector2 size = parentRect.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point of the parent where the pivot sits when anchoredPosition is zero. With anchors 0 to 1
// and a pivot of 0.5, that is the parent's centre.
Vector2 RectTransform::AnchorReference(const Rect& parentRect, const Vector2& anchorMin,
                                       const Vector2& anchorMax, const Vector2& pivot) {
    const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.min() + parentRect.size() * anchor;
}

// The position can be set through anchoredPosition or through the transform, and this brings the
// two together before it works out the rectangle and the matrix.
void RectTransform::Layout(const Rect& parentRect, const Matrix4x4& parentMatrix, bool landscape) {
    Transform& t = transform();
    const Vector2 reference =
        AnchorReference(parentRect, anchorMin, anchorMax, pivot) + (landscape ? landscapeOffset : Vector2(0));
    const Vector3 local = t.localPosition();
    const Vector2 localXY(local.x, local.y);
    // NaN never compares equal, so the first layout takes the field.
    const bool fieldChanged = !(anchoredPosition == lastAnchored_);
    // Only the transform moved since the last layout, so the field follows it: with a reference of
    // 100, a local x moved to 130 gives 30. If both changed, the field wins.
    if (!fieldChanged && !(localXY == lastLocal_)) anchoredPosition = localXY - reference;
    const Vector2 wanted = reference + anchoredPosition;
    if (!(wanted == localXY)) t.SetLocalPosition({wanted.x, wanted.y, local.z});
    // Kept for the next layout to tell which side changed. A parent's new size changes neither, so
    // the element then moves with its anchors.
    lastAnchored_ = anchoredPosition;
    lastLocal_ = wanted;

    rect_ = ComputeRect(parentRect, anchorMin, anchorMax, pivot, sizeDelta);
    // A maximum of 0 sets no limit. The edge is worked out again so that the pivot stays where it
    // was.
    if (maxSize.x > 0 && rect_.width > maxSize.x) {
        rect_.width = maxSize.x;
        rect_.x = -pivot.x * maxSize.x;
    }
    if (maxSize.y > 0 && rect_.height > maxSize.y) {
        rect_.height = maxSize.y;
        rect_.y = -pivot.y * maxSize.y;
    }
    fitScale_ = 1.0f;
    if (shrinkToFit && rect_.width > 0 && rect_.height > 0) {
        // Shrinks but never enlarges: 1000 by 500 in a parent of 800 by 600 gives min(1, 0.8, 1.2)
        // = 0.8. The factor goes into the matrix, about the pivot, while rect_ keeps its full
        // size.
        fitScale_ = std::min({1.0f, parentRect.width / rect_.width, parentRect.height / rect_.height});
    }
    screenMatrix_ = parentMatrix * TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (fitScale_ < 1.0f)
        screenMatrix_ = screenMatrix_ * glm::scale(Matrix4x4(1), Vector3(fitScale_, fitScale_, 1));
}

void RectTransform::SetLaidOut(const Rect& rect, const Matrix4x4& screenMatrix) {
    rect_ = rect;
    screenMatrix_ = screenMatrix;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    const Vector2 mn = rect_.min(), mx = rect_.max();
    // Counter-clockwise from the lower left, before any rotation.
    const Vector2 local[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = Vector2(screenMatrix_ * Vector4(local[i], 0, 1));
    return out;
}

bool RectTransform::ContainsScreenPoint(const Vector2& p) const {
    // Solve screen = A * local + t on the element's plane (z = 0), which holds for any rotation.
    const Matrix4x4& m = screenMatrix_;
    // The matrix is indexed by column first, so m[1][0] is the share of local y in screen x.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // A zero determinant means the element is edge-on or scaled to nothing, so it has no area to
    // hit and cannot be inverted.
    if (std::fabs(det) < 1e-12f) return false;
    const float px = p.x - m[3][0], py = p.y - m[3][1];
    const Vector2 local((d * px - b * py) / det, (-c * px + a * py) / det);
    return local.x >= rect_.x && local.x <= rect_.x + rect_.width && local.y >= rect_.y &&
           local.y <= rect_.y + rect_.height;
}

// With no offset or extra size the rectangle is exactly the span between the anchors, unless
// maxSize limits it. It takes effect at the next Layout.
void RectTransform::StretchTo(const Vector2& min, const Vector2& max) {
    anchorMin = min;
    anchorMax = max;
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

// Turns a pixel rectangle into anchors: on a 1000 by 2000 screen, (0, 100) with size 1000 by 1800
// becomes (0, 0.05) to (1, 0.95). A screen without size gives the default pair.
AnchorPair AnchorsOfScreenRect(const Rect& r, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return {};
    const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    return {{r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h}};
}

}  // namespace engine
