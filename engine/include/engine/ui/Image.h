#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a plain colour when it has no sprite) over its rectangle.
//
// Sprite rectangles are in texture pixels from the picture's bottom-left corner, the same way up as
// texture coordinates.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Fill origins. Horizontal: Left = 0, Right = 1. Vertical: Bottom = 0, Top = 1.
    // Radial360: Bottom = 0, Right = 1, Top = 2, Left = 3.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin360 { Bottom, Right, Top, Left };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // 0 draws nothing, 1 the whole picture.
    float fillAmount = 1.0f;
    // Radial fills only: the way the filled sector grows on screen.
    bool fillClockwise = true;
    // Simple and filled images: fit the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    static void Describe(TypeInfo<Image>& t);

    // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one canvas unit a pixel)
    // and collapses the anchors to one point so that the size is absolute.
    void SetNativeSize();

    void Populate(const Rect& rect, const UIDrawContext& context, std::vector<UIVertex>& out) override;
    TexturePtr mainTexture() const override { return sprite ? sprite->texture : nullptr; }

private:
    // The sprite's texture coordinates at its bottom-left and top-right corners.
    void SpriteUV(Vector2& uvMin, Vector2& uvMax) const;
    Rect AspectFitted(const Rect& rect) const;
    void PopulateSimple(const Rect& rect, std::vector<UIVertex>& out) const;
    void PopulateSliced(const Rect& rect, std::vector<UIVertex>& out) const;
    void PopulateFilled(const Rect& rect, std::vector<UIVertex>& out) const;
    void PopulateRadial(const Rect& rect, float amount, std::vector<UIVertex>& out) const;
    UIVertex VertexAt(const Rect& rect, const Vector2& position) const;
};

}  // namespace engine
