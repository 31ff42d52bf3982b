/*
 * Fits a canvas to the screen: it derives one scale factor from the screen and a reference
 * resolution, then sizes the root rectangle in canvas units so that, scaled, it covers the screen
 * exactly. UISystem knows the canvas only between OnEnable and OnDisable.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("landscapeReferenceResolution", &Canvas::landscapeReferenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::OnEnable() {
    UISystem::Get().AddCanvas(this);
}

void Canvas::OnDisable() {
    UISystem::Get().RemoveCanvas(this);
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
    // The landscape reference counts only when both its sides are positive; otherwise the ordinary
    // one serves both orientations.
    const bool landscape = IsLandscape(screenWidth, screenHeight) && landscapeReferenceResolution.x > 0 &&
                           landscapeReferenceResolution.y > 0;
    const Vector2 reference = landscape ? landscapeReferenceResolution : referenceResolution;
    // Keeps zero out of the divisions and logarithms here, and out of LayoutToScreen's division by
    // the result.
    if (screenWidth <= 0 || screenHeight <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const float widthScale = static_cast<float>(screenWidth) / reference.x;
    const float heightScale = static_cast<float>(screenHeight) / reference.y;
    // The smaller scale keeps the whole reference area on screen; the larger one below fills the
    // screen and may cut some off.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(widthScale, heightScale);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(widthScale, heightScale);
    // Matched in log space, so that halfway between a wider and a taller screen is the geometric mean.
    const float logWidth = std::log2(widthScale);
    const float logHeight = std::log2(heightScale);
    // Scales 1 and 4 matched at 0.5 have logarithms 0 and 2, so the result is 2 to the power 1,
    // which is 2.
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
}

void Canvas::LayoutToScreen(int screenWidth, int screenHeight) {
    scaleFactor_ = ScaleFactorFor(screenWidth, screenHeight);
    const Vector2 size(static_cast<float>(screenWidth) / scaleFactor_,
                       static_cast<float>(screenHeight) / scaleFactor_);
    const Vector3 centre(screenWidth * 0.5f, screenHeight * 0.5f, 0);
    Transform& t = transform();
    // Each part is set only when it differs, so laying out again for the same screen leaves the
    // transform untouched.
    if (t.localPosition() != centre) t.SetLocalPosition(centre);
    if (t.localRotation() != Quaternion(1, 0, 0, 0)) t.SetLocalRotation(Quaternion(1, 0, 0, 0));
    if (t.localScale() != Vector3(scaleFactor_, scaleFactor_, 1))
        t.SetLocalScale({scaleFactor_, scaleFactor_, 1});

    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = size;
    const Matrix4x4 matrix = TRS(centre, Quaternion(1, 0, 0, 0), Vector3(scaleFactor_, scaleFactor_, 1));
    // A 1920 by 1080 screen at scale 2 gives a 960 by 540 rectangle starting at (-480, -270); the
    // matrix doubles it and moves it to the centre (960, 540).
    rt->SetLaidOut({-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, matrix);
}

}  // namespace engine
