#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"

namespace engine {

// How a canvas's units follow the screen: blend the width and height scales by
// `matchWidthOrHeight`, or take the smaller of the two (Expand: the whole reference always fits,
// and the canvas grows along the screen's longer side), or the larger (Shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of an interface drawn over the 3D scene. Its rectangle is the screen, measured in canvas
// units: the screen is scaled from `referenceResolution` (1080 x 1920) by the scale factor, matched
// to the width (0), the height (1) or between them. Canvases draw in `sortingOrder`, later on top.
// A canvas places its own Transform (centre of the screen, scaled to pixels), so the world positions
// of its elements are screen pixels.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    // The reference a landscape screen matches instead (0 x 0: the same one). A portrait
    // reference fitted into a landscape screen's height draws everything small. Two columns want
    // a reference as wide as 4:3 of its height (1920 x 1440): matched with Expand, a window between
    // square and 4:3 then fits its width and grows from the portrait scale, with no jump.
    Vector2 landscapeReferenceResolution{0, 0};

    // A screen wider than it is tall: the landscape reference and the elements' landscape offsets
    // apply. A square window keeps the portrait layout, which fits it whole.
    static bool IsLandscape(int screenWidth, int screenHeight) {
        return screenHeight > 0 && screenWidth > screenHeight;
    }
    float matchWidthOrHeight = 0.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;

    static void Describe(TypeInfo<Canvas>& t);

    void OnEnable() override;
    void OnDisable() override;

    // Pixels per canvas unit for a screen of this size.
    float ScaleFactorFor(int screenWidth, int screenHeight) const;

    // Run by the layout: sizes the canvas to the screen and places its Transform.
    void LayoutToScreen(int screenWidth, int screenHeight);

private:
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
