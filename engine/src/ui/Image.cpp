/*
 * Turns a sprite, a colour and the fill settings into triangles for a UI rectangle. Populate picks
 * the builder for the image type. Simple and filled images take each texture coordinate from the
 * vertex's place in the rectangle, through VertexAt, so cutting the shape does not distort the
 * picture. Sliced images map their borders separately, and they ignore preserveAspect. Sizes that
 * are zero or negative add no vertices.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Canvas units per sprite pixel come from 100 sprite pixels per unit.
constexpr float kReferencePixelsPerUnit = 100.0f;

// The place of a point in the rectangle, 0 at the minimum corner and 1 at the maximum. A side of
// length zero gives 0 instead of a division by zero.
Vector2 Fraction(const Rect& rect, const Vector2& p) {
    return {rect.width != 0 ? (p.x - rect.x) / rect.width : 0.0f,
            rect.height != 0 ? (p.y - rect.y) / rect.height : 0.0f};
}

}  // namespace

void Image::Describe(TypeInfo<Image>& t) {
    DescribeGraphic(t);
    t.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .method("SetNativeSize", &Image::SetNativeSize);
}

// Sizes the element to its sprite. At 50 pixels per unit a sprite of 200 by 100 pixels gets 100 /
// 50 = 2 canvas units per pixel, so 400 by 200.
void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    const float unitsPerPixel =
        kReferencePixelsPerUnit / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
    // With the anchors together the parent's share of the size is zero, so sizeDelta is the whole
    // size.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = Vector2(sprite->rect.width, sprite->rect.height) * unitsPerPixel;
}

// The sprite's part of its texture, from 0 to 1: a 64 by 32 rectangle at (64, 0) in a 128 by 64
// texture gives (0.5, 0) to (1, 0.5). Without a usable texture the whole range is given, which
// also avoids dividing by zero.
void Image::SpriteUV(Vector2& uvMin, Vector2& uvMax) const {
    if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0) {
        uvMin = {0, 0};
        uvMax = {1, 1};
        return;
    }
    const float w = static_cast<float>(sprite->texture->width),
                h = static_cast<float>(sprite->texture->height);
    const Rect& r = sprite->rect;
    uvMin = {r.x / w, r.y / h};
    uvMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

UIVertex Image::VertexAt(const Rect& rect, const Vector2& position) const {
    Vector2 uvMin, uvMax;
    SpriteUV(uvMin, uvMax);
    const Vector2 f = Fraction(rect, position);
    return {position, uvMin + (uvMax - uvMin) * f, color};
}

// The largest rectangle with the sprite's proportions that fits, centred on the spare axis. A 2:1
// sprite in a 200 by 200 rectangle keeps the width, gets a height of 200 / 2 = 100 and moves up by
// 50.
Rect Image::AspectFitted(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 ||
        rect.height <= 0) {
        return rect;
    }
    const float spriteAspect = sprite->rect.width / sprite->rect.height;
    const float rectAspect = rect.width / rect.height;
    Rect fitted = rect;
    if (spriteAspect > rectAspect) {
        fitted.height = rect.width / spriteAspect;
        fitted.y = rect.y + (rect.height - fitted.height) * 0.5f;
    } else {
        fitted.width = rect.height * spriteAspect;
        fitted.x = rect.x + (rect.width - fitted.width) * 0.5f;
    }
    return fitted;
}

void Image::Populate(const Rect& rect, const UIDrawContext&, std::vector<UIVertex>& out) {
    switch (type) {
        case Type::Simple:
            PopulateSimple(AspectFitted(rect), out);
            break;
        case Type::Sliced:
            PopulateSliced(rect, out);
            break;
        case Type::Filled:
            // The fill amount is a share of the fitted picture, not of the element's whole
            // rectangle.
            PopulateFilled(AspectFitted(rect), out);
            break;
    }
}

// Corners go counter-clockwise from the minimum corner, with y up.
void Image::PopulateSimple(const Rect& r, std::vector<UIVertex>& out) const {
    if (r.width <= 0 || r.height <= 0) return;
    AddQuad(out, VertexAt(r, r.min()), VertexAt(r, {r.x + r.width, r.y}), VertexAt(r, r.max()),
            VertexAt(r, {r.x, r.y + r.height}));
}

// Cuts the rectangle into three columns and three rows. The corners keep the border's size, the
// edges stretch along one axis and the middle along both.
void Image::PopulateSliced(const Rect& r, std::vector<UIVertex>& out) const {
    if (!sprite || sprite->border == Vector4(0)) {
        PopulateSimple(r, out);
        return;
    }
    if (r.width <= 0 || r.height <= 0) return;
    const float unitsPerPixel =
        kReferencePixelsPerUnit / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
    // Borders: left, bottom, right, top, in sprite pixels; shrunk together when the rectangle is smaller.
    Vector4 border = sprite->border * unitsPerPixel;
    // Borders of 60 and 60 in a width of 90 give 90 / 120 = 0.75, so each becomes 45 and the
    // middle column has no width. Each axis shrinks on its own.
    const float fitX = border.x + border.z > r.width ? r.width / (border.x + border.z) : 1.0f;
    const float fitY = border.y + border.w > r.height ? r.height / (border.y + border.w) : 1.0f;
    border.x *= fitX;
    border.z *= fitX;
    border.y *= fitY;
    border.w *= fitY;

    Vector2 uvMin, uvMax;
    SpriteUV(uvMin, uvMax);
    const Vector2 spriteSize(sprite->rect.width, sprite->rect.height);
    const float xs[4] = {r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
    // Texture coordinates at the same lines, from the unshrunk borders in sprite pixels.
    const float fu[4] = {0, sprite->border.x / spriteSize.x, 1 - sprite->border.z / spriteSize.x, 1};
    const float fv[4] = {0, sprite->border.y / spriteSize.y, 1 - sprite->border.w / spriteSize.y, 1};
    // VertexAt would not do here: the texture does not run evenly across the rectangle, so each
    // grid line has its own coordinate.
    auto vertex = [&](int i, int j) {
        return UIVertex{{xs[i], ys[j]}, uvMin + (uvMax - uvMin) * Vector2(fu[i], fv[j]), color};
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Skips cells without area, such as those of a zero border or a middle that the
            // borders have used up.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AddQuad(out, vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1));
        }
    }
}

// Draws the share of the picture given by fillAmount, clamped to 0 to 1. For a horizontal fill of
// 0.25 from the right, a width of 200 leaves a strip 50 wide that starts at 150. An origin other
// than Right or Top grows from the left or the bottom.
void Image::PopulateFilled(const Rect& r, std::vector<UIVertex>& out) const {
    const float amount = Clamp01(fillAmount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        PopulateRadial(r, amount, out);
        return;
    }
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        if (fillOrigin == static_cast<int>(OriginHorizontal::Right)) part.x = r.x + r.width - part.width;
    } else {
        part.height = r.height * amount;
        if (fillOrigin == static_cast<int>(OriginVertical::Top)) part.y = r.y + r.height - part.height;
    }
    // Texture coordinates from the whole rectangle, so the picture is uncovered, not squeezed.
    AddQuad(out, VertexAt(r, part.min()), VertexAt(r, {part.x + part.width, part.y}), VertexAt(r, part.max()),
            VertexAt(r, {part.x, part.y + part.height}));
}

// A fan from the centre over the part of the rectangle swept by the angle. Angles are measured in
// the rectangle's own proportions (as if it were square), so an eighth always reaches a corner.
void Image::PopulateRadial(const Rect& r, float amount, std::vector<UIVertex>& out) const {
    // Start directions for origins 0 to 3: bottom, right, top, left. An origin out of range is
    // clamped, which keeps the index valid.
    static const Vector2 kOrigins[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Vector2 start = kOrigins[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 2.0f * 3.14159265358979f;
    const float sign = fillClockwise ? 1.0f : -1.0f;
    const Vector2 centre = r.center();
    const Vector2 half = r.size() * 0.5f;
    auto boundary = [&](float angle) {
        // Clockwise on screen (y up) for a positive sign.
        const float c = std::cos(angle), s = std::sin(angle) * sign;
        // Turns the start direction by the angle. From the top, (0, 1), a quarter turn with a
        // positive sign gives (1, 0), the right.
        const Vector2 d(start.x * c + start.y * s, -start.x * s + start.y * c);
        // Dividing by the larger component pushes the direction out to the square's edge: at an
        // eighth of a turn (0.707, 0.707) becomes the corner (1, 1).
        const Vector2 onSquare = d / std::max(std::fabs(d.x), std::fabs(d.y));
        return centre + onSquare * half;
    };
    // The fill starts at the middle of a side, so corners lie at 45, 135, 225 and 315 degrees.
    // Each one passed gets its own vertex; without it a triangle's straight edge would cut the
    // corner off. Half a turn gives 0, 45, 135 and 180 degrees: three triangles.
    std::vector<float> angles{0.0f};
    for (int k = 0; k < 4; ++k) {
        const float corner = (0.25f + 0.5f * k) * 3.14159265358979f;
        if (corner < sweep) angles.push_back(corner);
    }
    angles.push_back(sweep);
    const UIVertex middle = VertexAt(r, centre);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const UIVertex a = VertexAt(r, boundary(angles[i]));
        const UIVertex b = VertexAt(r, boundary(angles[i + 1]));
        // Counter-clockwise triangles whichever way the fill turns.
        if (fillClockwise)
            out.insert(out.end(), {middle, b, a});
        else
            out.insert(out.end(), {middle, a, b});
    }
}

}  // namespace engine
