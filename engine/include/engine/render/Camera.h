#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// Looks along its object's +z with +x to the right and +y up. Screen points are in pixels from the
// bottom-left corner of the screen (Screen::width() x Screen::height()).
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Cameras draw in increasing depth; the later ones draw over the earlier ones.
    float depth = 0;
    // Width over height of the narrowest screen the view is framed for (0: none). On a narrower
    // screen the view keeps that screen's width and grows taller, so nothing is cut at the sides.
    float minAspect = 0;
    // The part of the view's height a landscape screen keeps, as fractions of the height from its
    // bottom (x) to its top (y): a wide screen crops the bands above and below the play area rather
    // than showing it small between empty sides (below 0 or above 1 reaches past the portrait
    // view). Eased in from a square screen to 4:3; portrait
    // screens always see the whole height.
    Vector2 landscapeView{0, 1};
    // The soft look for lit surfaces: light wrapped past the terminator, a sky-and-ground ambient,
    // a grazing sheen, and a tone curve whose shoulder keeps bright faces from clipping to white.
    bool toneMapped = false;
    // Scales the light before the tone curve (toneMapped only).
    float exposure = 1;

    // The enabled camera tagged "MainCamera" (the first one found), or null.
    static Camera* main();

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspectRatio) const;
    Matrix4x4 projectionMatrix() const { return projectionMatrix(aspect()); }
    // The vertical field of view (degrees) used at this aspect: `fieldOfView`, widened below `minAspect`.
    float FieldOfViewFor(float aspectRatio) const;
    // The same for the orthographic half height.
    float OrthographicSizeFor(float aspectRatio) const;
    // The view's bottom and top at this aspect, as tangents of the angle from the axis (or world
    // units, orthographic): the height above, cropped to `landscapeView` on wide screens.
    Vector2 ViewBandFor(float aspectRatio) const;

    // x, y in pixels; z the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The inverse: a pixel and a distance in front of the camera give a world point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Camera>& t);
};

}  // namespace engine
