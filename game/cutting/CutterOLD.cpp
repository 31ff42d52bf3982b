/*
 * Closes a level of the older grid by starting the item's flight and the controller's end-of-level
 * routine side by side, and registers the fields and the one method of this variant by name.
 */
#include "game/cutting/CutterOLD.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/cutting/SoapCuttingController.h"

namespace lather {

namespace {

constexpr float kCameraApproachDistance = 8.0f;

}  // namespace

void CutterOLD::FinishLevel() {
    // The flight is not awaited: SetLevelComplete starts its own routine on the controller, so the
    // item is still approaching while the finish sequence runs, and it flies even when no
    // controller exists.
    StartCoroutine(ApproachCamera(kCameraApproachDistance));
    if (SoapCuttingController* controller = SoapCuttingController::Instance.Get())
        controller->SetLevelComplete();
    else
        engine::Log::Error("CutterOLD on '{}': there is no SoapCuttingController", name());
}

void CutterOLD::Describe(engine::TypeInfo<CutterOLD>& type) {
    type.field("xSlices", &CutterOLD::xSlices)
        .field("ySlices", &CutterOLD::ySlices)
        .field("zSlices", &CutterOLD::zSlices)
        .field("firstLayerMaterial", &CutterOLD::firstLayerMaterial)
        .field("crossSectionMat", &CutterOLD::crossSectionMat)
        .field("toDestroyParent", &CutterOLD::toDestroyParent)
        .field("finalPartsParent", &CutterOLD::finalPartsParent)
        .field("toReveal", &CutterOLD::toReveal)
        .method("Slice", &CutterOLD::Slice);
}

}  // namespace lather
