#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UTF-8 text drawn with a TrueType font, wrapped to its rectangle's width (unless `wrap` is off)
// and placed in the rectangle by `alignment`. The glyphs are rendered at the screen's pixel size, so
// they stay sharp at any canvas scale.
class Text : public Graphic {
public:
    std::string text;
    // A font file name, looked up in the font library's folders.
    std::string font = "DejaVuSans.ttf";
    // In canvas units.
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }
    // A copy renders its own picture.
    Text(const Text& other);

    static void Describe(TypeInfo<Text>& t);

    void Populate(const Rect& rect, const UIDrawContext& context, std::vector<UIVertex>& out) override;
    TexturePtr mainTexture() const override { return texture_; }
    bool snapsToPixels() const override { return true; }

private:
    struct RenderKey {
        std::string text, font;
        int pixelSize = 0;
        int wrapWidth = 0;
        int horizontal = 0;
        bool operator==(const RenderKey&) const = default;
    };
    void Render(const RenderKey& key);

    TexturePtr texture_;
    RenderKey rendered_;
    bool hasRendered_ = false;
    bool reportedError_ = false;
    Vector2 pixelSize_{0};
};

}  // namespace engine
