/*
 * Finds the main camera and turns a camera's lens settings and transform into matrices, screen
 * points and rays. ViewBandFor is the shared base: it gives the bottom and top of the view, which
 * both the projection and ScreenToWorldPoint build on, so drawing and picking agree on what a
 * pixel shows. A camera joins the runtime's RenderSystem when enabled and leaves it when disabled.
 * Screen points count pixels from the bottom left, with z as the distance along the camera's
 * forward axis.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Where there is a render system its list alone decides, and cameras enter and leave that through
// OnEnable and OnDisable. Without one the tagged objects are searched, so the active check has to
// be made here. Null without a runtime or a match.
Camera* Camera::main() {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& runtime = Runtime::Current();
    if (auto* system = runtime.GetSystem<RenderSystem>()) {
        for (Camera* camera : system->Cameras()) {
            if (camera->tag() == "MainCamera") return camera;
        }
        return nullptr;
    }
    for (GameObject* object : runtime.FindGameObjectsWithTag("MainCamera")) {
        if (auto* camera = object->GetComponent<Camera>(); camera && camera->isActiveAndEnabled())
            return camera;
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    return Runtime::HasCurrent() ? Screen::width() : 1;
}
int Camera::pixelHeight() const {
    return Runtime::HasCurrent() ? Screen::height() : 1;
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The camera looks along +z in a left-handed world; GL's eye space looks along -z, so the
    // view flips z (which is also why front faces wind clockwise on screen).
    const Transform& t = transform();
    // The scale is left at 1, so a scaled camera object does not stretch the view.
    const Matrix4x4 cameraToWorld = TRS(t.position(), t.rotation(), Vector3(1));
    return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

// Below minAspect the vertical angle opens until the width seen at minAspect fits again. With 60
// degrees and minAspect 1, an aspect of 0.5 gives 2 * atan(0.577 / 0.5), about 98 degrees. The cap
// at 170 stays short of 180, where the tangent has no finite value. A minAspect of 0 turns the
// widening off.
float Camera::FieldOfViewFor(float aspectRatio) const {
    if (minAspect <= 0 || aspectRatio <= 0 || aspectRatio >= minAspect) return fieldOfView;
    const float halfWidth = std::tan(fieldOfView * 0.5f * kDeg2Rad) * minAspect;
    return std::min(2.0f * std::atan(halfWidth / aspectRatio) / kDeg2Rad, 170.0f);
}

// The same rule without angles: size 5 with minAspect 1 becomes 10 at an aspect of 0.5.
float Camera::OrthographicSizeFor(float aspectRatio) const {
    if (minAspect <= 0 || aspectRatio <= 0 || aspectRatio >= minAspect) return orthographicSize;
    return orthographicSize * minAspect / aspectRatio;
}

// Bottom and top of the view about the camera's axis, in world units when orthographic and as
// tangents (height at distance 1) in perspective. With a half height of 5 and landscapeView (0.2,
// 0.8), a screen of 4:3 or wider gets -3 to 3, a square one -5 to 5.
Vector2 Camera::ViewBandFor(float aspectRatio) const {
    const float half = orthographic ? OrthographicSizeFor(aspectRatio)
                                    : std::tan(FieldOfViewFor(aspectRatio) * 0.5f * kDeg2Rad);
    // From a square screen (nothing cropped) to 4:3, where the landscape interface is as large as the height
    // allows.
    const float wide = Clamp01((aspectRatio - 1.0f) / (4.0f / 3.0f - 1.0f));
    const float bottom = Lerp(0.0f, landscapeView.x, wide);
    const float top = Lerp(1.0f, landscapeView.y, wide);
    if (top <= bottom) return {-half, half};
    return {-half + 2 * half * bottom, -half + 2 * half * top};
}

Matrix4x4 Camera::projectionMatrix(float aspectRatio) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    const Vector2 band = ViewBandFor(aspectRatio);
    // The width follows the cropped height, so a crop zooms in instead of stretching the picture.
    const float halfWidth = (band.y - band.x) * 0.5f * aspectRatio;
    if (orthographic) return glm::ortho(-halfWidth, halfWidth, band.x, band.y, nearPlane, farPlane);
    // A view that crops nothing stays glm::perspective's, bit for bit the same as before.
    const float fieldOfViewHere = FieldOfViewFor(aspectRatio);
    const float half = std::tan(fieldOfViewHere * 0.5f * kDeg2Rad);
    // Exact comparison works here because ViewBandFor computes its half height with the same
    // expression.
    if (band.x == -half && band.y == half) {
        return glm::perspective(fieldOfViewHere * kDeg2Rad, aspectRatio, nearPlane, farPlane);
    }
    // The band holds tangents; times the near distance they become the edges on the near plane
    // that glm::frustum takes.
    return glm::frustum(-halfWidth * nearPlane, halfWidth * nearPlane, band.x * nearPlane, band.y * nearPlane,
                        nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 clip = projectionMatrix() * worldToCameraMatrix() * Vector4(world, 1.0f);
    // Keeps the division finite for a point level with the camera. Behind a perspective camera w
    // is negative, so x and y come out mirrored and only the negative z tells.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vector2 ndc(clip.x / w, clip.y / w);
    const float distance = glm::dot(world - transform().position(), transform().forward());
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), distance};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float ndcX = screen.x / static_cast<float>(std::max(pixelWidth(), 1)) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(std::max(pixelHeight(), 1)) * 2.0f - 1.0f;
    const Vector2 band = ViewBandFor(aspect());
    // A perspective view widens with distance, so the band is scaled by z, and a z of 0 gives the
    // camera's own position.
    const float scale = orthographic ? 1.0f : screen.z;
    const float halfWidth = (band.y - band.x) * 0.5f * aspect() * scale;
    const float up = LerpUnclamped(band.x, band.y, ndcY * 0.5f + 0.5f) * scale;
    const Transform& t = transform();
    return t.position() + t.right() * (ndcX * halfWidth) + t.up() * up + t.forward() * screen.z;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vector3(screen, nearClipPlane));
    if (orthographic) {
        ray.direction = transform().forward();
    } else {
        ray.direction = glm::normalize(ScreenToWorldPoint(Vector3(screen, 1.0f)) - transform().position());
    }
    return ray;
}

void Camera::OnEnable() {
    RenderSystem::Of(Runtime::Current()).Register(this);
}

void Camera::OnDisable() {
    if (auto* system = Runtime::Current().GetSystem<RenderSystem>()) system->Unregister(this);
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.field(
         "fieldOfView", &Camera::fieldOfView,
         [](const float& v) { return v > 0 && v < 180 ? std::string() : "a number above 0 and below 180"; })
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("toneMapped", &Camera::toneMapped)
        .field("exposure", &Camera::exposure)
        .field("minAspect", &Camera::minAspect,
               [](const float& v) { return v >= 0 ? std::string() : "0 or a positive width over height"; })
        .field("landscapeView", &Camera::landscapeView, [](const Vector2& v) {
            return v.x >= -1 && v.y <= 2 && v.y - v.x >= 0.05f
                       ? std::string()
                       : "a bottom from -1 and a top up to 2, the top above the bottom by 0.05 or more";
        });
}

}  // namespace engine
