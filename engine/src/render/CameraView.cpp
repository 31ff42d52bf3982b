/*
 * Gathers once what the passes of one camera's drawing need, so that the culling frustum and the
 * drawing use the same view-projection matrix.
 */
#include "render/CameraView.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {

CameraView CameraView::Of(const Camera& camera, const RenderSystem& scene, float aspect) {
    const Matrix4x4 viewProjection = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    return {camera, viewProjection, Frustum(viewProjection), camera.transform().position(),
            scene.MainLight()};
}

}  // namespace engine
