/*
 * Builds a display model of a finished soap out of its template's mesh and materials. Show slices
 * a temporary copy across x, hangs the two halves under a new root parented to the block, and
 * tweens that root to the place Cutter uses for its gift. When the rise ends, a second tween turns
 * the root without end.
 */
#include "game/cutting/CutSoapShow.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/cutting/Cutter.h"
#include "kerfline/scene/SlicerExtensions.h"

namespace lather {

void CutSoapShow::Show(const engine::GameObject& soapTemplate, engine::GameObject& block) {
    const auto* filter = soapTemplate.GetComponent<engine::MeshFilter>();
    const auto* renderer = soapTemplate.GetComponent<engine::MeshRenderer>();
    const auto* cutter = soapTemplate.GetComponent<Cutter>();
    // The Cutter is needed for its crossSectionMat, which covers the cut faces.
    if (!filter || !filter->sharedMesh || !renderer || !cutter) {
        engine::Log::Error("CutSoapShow on '{}': the soap '{}' needs a mesh, a MeshRenderer and a Cutter",
                           name(), soapTemplate.name());
        return;
    }
    // A bare copy of the soap's look: no cutter, no collider, nothing that would start a level.
    engine::GameObject* whole = engine::CreateObject(soapTemplate.name() + " (whole)");
    whole->AddComponent<engine::MeshFilter>()->sharedMesh = filter->sharedMesh;
    whole->AddComponent<engine::MeshRenderer>()->sharedMaterials = renderer->sharedMaterials;
    // The copy has no parent and is not moved, so the mesh's own centre is passed on as the cut
    // position.
    const engine::Vector3 middle = filter->sharedMesh->bounds().center;
    std::optional<Kerfline::Scene::SlicedHull> hull =
        Kerfline::Scene::SlicerExtensions::Slice(whole, middle, {1, 0, 0}, cutter->crossSectionMat);
    if (!hull) {
        engine::Log::Error("CutSoapShow on '{}': the soap '{}' could not be cut in two", name(),
                           soapTemplate.name());
        // The copy is a real object in the scene and would stay visible if it were left.
        engine::Destroy(whole);
        return;
    }

    engine::GameObject* root = engine::CreateObject("CutSoap", &block.transform());
    // Kept before the tween starts, so shown() already answers during the rise.
    shown_ = root;
    root->transform().SetLocalPosition(middle);
    root->transform().SetLocalScale(engine::Vector3(soapScale));
    const struct {
        engine::GameObject* half;
        float side;
    } halves[] = {{hull->CreateUpperHull(*whole, cutter->crossSectionMat), 1.0f},
                  {hull->CreateLowerHull(*whole, cutter->crossSectionMat), -1.0f}};
    for (const auto& h : halves) {
        // If one half is missing, the other is still shown.
        if (!h.half) continue;
        h.half->transform().SetParent(&root->transform(), false);
        // Taking middle off brings the mesh's centre to the root's origin, so the root turns about
        // the soap and not about the mesh's pivot. With the default gap the halves stand at x
        // +0.45 and -0.45 in the root's space.
        h.half->transform().SetLocalPosition(engine::Vector3(h.side * halfGap, 0, 0) - middle);
        // The half on +x has its cut face toward -x; turning it by +openDegrees about y swings that face
        // round toward the camera, which looks along +z.
        h.half->transform().SetLocalEulerAngles({0, h.side * openDegrees, 0});
    }
    engine::Destroy(whole);

    // With the default lift the root ends at (0, 6.265, -4.191) in the block's space; OutBack
    // overshoots a little and settles.
    engine::DOLocalMove(root->transform(), Cutter::RevealPosition() + engine::Vector3(0, lift, 0),
                        riseSeconds)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([shown = engine::Ref<engine::GameObject>(root), seconds = turnSeconds] {
            // The root may be destroyed during the rise, so it is held by a Ref. The turn time is
            // copied, so this callback does not need the component.
            if (engine::GameObject* r = shown.Get())
                engine::DOLocalRotate(r->transform(), {0, 360, 0}, seconds, engine::RotateMode::FastBeyond360)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Incremental);
        });
}

void CutSoapShow::Describe(engine::TypeInfo<CutSoapShow>& type) {
    type.field("soapScale", &CutSoapShow::soapScale)
        .field("lift", &CutSoapShow::lift)
        .field("halfGap", &CutSoapShow::halfGap)
        .field("openDegrees", &CutSoapShow::openDegrees)
        .field("riseSeconds", &CutSoapShow::riseSeconds)
        .field("turnSeconds", &CutSoapShow::turnSeconds);
}

}  // namespace lather
