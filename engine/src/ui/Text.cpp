/*
 * Draws a string as one textured quad. Populate gathers what the picture depends on into a
 * RenderKey and calls Render when that key differs from the last one; then it places the quad by
 * the alignment. The colour goes on the vertices and is not in the key, so a new colour or
 * position needs no new texture.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/FontLibrary.h"

namespace engine {

namespace {
constexpr int kMaxPixelSize = 1024;
}

// The texture and its render state are left out on purpose: texture_ is a shared pointer, so a
// copy that took it would draw into the original's picture.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      font(other.font),
      fontSize(other.fontSize),
      alignment(other.alignment),
      wrap(other.wrap) {}

void Text::Describe(TypeInfo<Text>& t) {
    DescribeGraphic(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap);
}

void Text::Render(const RenderKey& key) {
    if (!texture_) {
        texture_ = std::make_shared<Texture>();
        texture_->name = "text of " + gameObject().name();
    }
    std::string error;
    const auto align = static_cast<FontLibrary::Align>(key.horizontal);
    if (!FontLibrary::Current().Render(key.font, key.pixelSize, key.text, key.wrapWidth, align, *texture_,
                                       error)) {
        // A font that cannot be found leaves the old pixels in place, so they are cleared here and
        // Populate adds no quad.
        texture_->width = texture_->height = 0;
        texture_->pixels.clear();
        // Once per text: a missing font would otherwise fill the log every frame.
        if (!reportedError_) Log::Error("The text on '{}' is not drawn: {}", gameObject().name(), error);
        reportedError_ = true;
    } else {
        reportedError_ = false;
    }
    // Stored after a failure too, so a text that cannot be drawn is tried again when its key
    // changes, not on every call.
    rendered_ = key;
    hasRendered_ = true;
}

void Text::Populate(const Rect& rect, const UIDrawContext& context, std::vector<UIVertex>& out) {
    const float scale = context.pixelScale > 0 ? context.pixelScale : 1.0f;
    // Alignments count along the rows of a three by three grid: 5 gives column 2 and row 1, the
    // right edge at middle height.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Sizes beyond a screen's height are content mistakes; they would only cost memory.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * scale)), 1, kMaxPixelSize);
    // A wrap width of 0 turns wrapping off, so a wrapped text in a very narrow box asks for at
    // least 1 pixel.
    RenderKey key{text, font, pixelSize,
                  wrap ? std::max(1, static_cast<int>(std::floor(rect.width * scale))) : 0, column};
    if (!hasRendered_ || !(key == rendered_)) Render(key);
    if (!texture_ || texture_->width == 0 || texture_->height == 0) {
        return;
    }
    // The texture is in screen pixels and the rectangle in canvas units: 60 pixels at a scale of 2
    // take up 30 units.
    const Vector2 size(texture_->width / scale, texture_->height / scale);
    const float x = column == 0   ? rect.x
                    : column == 1 ? rect.x + (rect.width - size.x) * 0.5f
                                  : rect.x + rect.width - size.x;
    const float yTop = row == 0   ? rect.y + rect.height
                       : row == 1 ? rect.y + (rect.height + size.y) * 0.5f
                                  : rect.y + size.y;
    const float y = yTop - size.y;
    AddQuad(out, {{x, y}, {0, 0}, color}, {{x + size.x, y}, {1, 0}, color},
            {{x + size.x, y + size.y}, {1, 1}, color}, {{x, y + size.y}, {0, 1}, color});
}

}  // namespace engine
