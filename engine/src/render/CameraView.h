#pragma once

#include "engine/math/Math.h"
#include "render/Frustum.h"

namespace engine {

class Camera;
class Light;
class RenderSystem;

// What every pass of one camera's drawing shares: where it looks from and through what.
struct CameraView {
    const Camera& camera;
    Matrix4x4 viewProjection;
    Frustum frustum;
    Vector3 eye;
    const Light* light;  // the scene's main light; null in the dark

    // The camera as seen on a frame `aspect` times as wide as it is high.
    static CameraView Of(const Camera& camera, const RenderSystem& scene, float aspect);
};

}  // namespace engine
