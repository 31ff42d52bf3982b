#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class RectTransform;

// A vertex of an element's own geometry, in the element's local space (canvas units).
struct UIVertex {
    Vector2 position{0};
    Vector2 uv{0};
    Color color{1};
};

// What an element needs to know to build its geometry.
struct UIDrawContext {
    // Screen pixels per local unit of the element (canvas scale times the element's scale).
    float pixelScale = 1.0f;
};

// An element that draws (an image or a text) and can be hit by the pointer.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    // Whether the pointer raycast sees this element.
    bool raycastTarget = true;

    template <typename T>
    static void DescribeGraphic(TypeInfo<T>& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }

    // The element's rectangle, added to the object when it has none.
    RectTransform& rectTransform();

    // Appends this element's triangles (three vertices each) for `rect`, in local space. Vertex
    // colours already hold `color`; the tint and effects are applied after.
    virtual void Populate(const Rect& rect, const UIDrawContext& context, std::vector<UIVertex>& out) = 0;
    // The picture the triangles sample; none for plain colour.
    virtual TexturePtr mainTexture() const { return nullptr; }
    // Whether the drawn geometry moves to whole pixels when the element is upright (texts drawn at the
    // screen's pixel size stay sharp that way).
    virtual bool snapsToPixels() const { return false; }

    // The colour a button multiplies in (pressed, disabled); white when untinted.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

protected:
    static void AddQuad(std::vector<UIVertex>& out, const UIVertex& bl, const UIVertex& br,
                        const UIVertex& tr, const UIVertex& tl);

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace engine
