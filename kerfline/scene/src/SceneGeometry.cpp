// Planes and texture regions from engine transforms, textures and materials.
#include "kerfline/scene/SceneGeometry.h"

#include "kerfline/TextureRegionExtension.h"

namespace Kerfline::Scene {

void Compute(Plane& pl, const engine::Transform& trans) {
    // Position and up are world-space values, so the plane is too. Slicer::Slice expects a plane
    // in the cut object's local coordinates; convert before passing this one on.
    pl.Compute(trans.position(), trans.up());
}

void Compute(Plane& pl, const engine::GameObject& obj) {
    Compute(pl, obj.transform());
}

TextureRegion GetTextureRegion(const engine::Texture& tex, int pixX, int pixY, int pixWidth, int pixHeight) {
    return TextureRegionExtension::GetTextureRegion(tex.width, tex.height, pixX, pixY, pixWidth, pixHeight);
}

TextureRegion GetTextureRegion(const engine::Material& mat, int pixX, int pixY, int pixWidth, int pixHeight) {
    const engine::TexturePtr texture = mat.mainTexture();
    // Without a texture there is no pixel size to divide by, so the pixel rectangle is ignored.
    if (!texture) {
        return TextureRegion(0.0f, 0.0f, 1.0f, 1.0f);
    }
    return GetTextureRegion(*texture, pixX, pixY, pixWidth, pixHeight);
}

}  // namespace Kerfline::Scene
