#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A vertex of the screen-space overlay: pixels from the bottom-left corner of the window.
struct OverlayVertex {
    Vector2 position{0};
    // (0, 0) is the picture's bottom-left corner (its last row), as for meshes.
    Vector2 uv{0};
    Color color{1};
};

// Triangles sharing one texture (none: plain colour), drawn in order over the 3D scene with
// straight-alpha blending, no depth test and no face culling.
struct OverlayBatch {
    TexturePtr texture;
    std::vector<OverlayVertex> vertices;  // three per triangle
};

// What the interface draws this frame. The interface fills it in the PreRender phase; the
// renderer draws it in the Render phase, after the 3D scene, and clears it at the start of the
// next frame (so what was drawn stays readable between frames, also without a window).
class OverlayDrawList {
public:
    void Clear() { batches_.clear(); }
    void AddTriangle(const TexturePtr& texture, const OverlayVertex& a, const OverlayVertex& b,
                     const OverlayVertex& c);
    // Corners counter-clockwise from the bottom-left.
    void AddQuad(const TexturePtr& texture, const OverlayVertex& bl, const OverlayVertex& br,
                 const OverlayVertex& tr, const OverlayVertex& tl);
    const std::vector<OverlayBatch>& batches() const { return batches_; }

    // The draw list of the current runtime's frame.
    static OverlayDrawList& Current();

private:
    std::vector<OverlayBatch> batches_;
};

}  // namespace engine
