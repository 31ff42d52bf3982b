/*
 * Peels the soap one layer at a time, with peelNum as the index into both Slice and PeelSlice.
 * PrepareLayer readies the Animator of one layer, and Update then only switches it between speed 1
 * and 0. The end of a clip comes in through MoveToNext, whose coroutine slides the layer off,
 * advances peelNum and prepares the next layer. SliceComplete and MaxReached shut out input
 * between layers and after the last one. The end of each slide calls CheckComplete, which reports
 * the finished level to SoapPeelingController.
 */
#include "game/making/PeelingSoapController.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundManager.h"
#include "game/making/SoapPeelingController.h"

namespace lather {

namespace {

// The layer after which the soap is turned over to show its bottom.
constexpr int kTurnOverAfter = 2;
constexpr engine::Vector3 kTurnedOver{0, 0, 180};

}  // namespace

void PeelingSoapController::Awake() {
    // The first instance to wake takes the slot; a later one leaves it alone as long as it is
    // filled.
    if (!Instance) Instance = this;
}

void PeelingSoapController::Start() {
    SoapPeelingController* scene = SoapPeelingController::Instance.Get();
    if (!scene) {
        engine::Log::Error("PeelingSoapController on '{}': there is no SoapPeelingController in the scene",
                           name());
        return;
    }
    Peeler = scene->Peeler;
    engine::MeshRenderer* body = soapMeshRenderer.Get();
    const int texture = scene->randNumTex;
    // Slot 1 is written below, so a body with fewer than two materials is turned away first.
    if (!body || body->sharedMaterials.size() < 2) {
        engine::Log::Error(
            "PeelingSoapController on '{}': soapMeshRenderer needs two material slots, the inside is not put "
            "on",
            name());
    } else if (texture < 0 || texture >= static_cast<int>(scene->InnerSoapMats.size()) ||
               !scene->InnerSoapMats[texture]) {
        engine::Log::Error(
            "PeelingSoapController on '{}': InnerSoapMats has no material for texture {} (it holds {})",
            name(), texture, scene->InnerSoapMats.size());
    } else {
        // Only slot 1 changes: the list is copied, edited and put back whole, so the other slots
        // keep their materials.
        std::vector<engine::MaterialPtr> materials = body->sharedMaterials;
        materials[1] = scene->InnerSoapMats[texture];
        body->sharedMaterials = materials;
    }
    // Reached after the two material errors as well: a soap without its inside can still be
    // peeled.
    PrepareLayer();
}

bool PeelingSoapController::PrepareLayer() {
    // Cleared first, so that every early return below leaves no current layer and Update ignores
    // the finger.
    current_ = nullptr;
    const int layers = static_cast<int>(PeelSlice.size());
    // The index has to fit both lists: with 3 entries in Slice and 4 in PeelSlice, layer 3 stops
    // here.
    if (peelNum >= layers || peelNum >= static_cast<int>(Slice.size()) || !Slice[peelNum] ||
        !PeelSlice[peelNum]) {
        engine::Log::Error(
            "PeelingSoapController on '{}': layer {} needs an entry in Slice and in PeelSlice (they hold {} "
            "and {})",
            name(), peelNum, Slice.size(), layers);
        return false;
    }
    auto* animator = Slice[peelNum]->GetComponent<engine::Animator>();
    if (!animator) {
        engine::Log::Error("PeelingSoapController on '{}': layer '{}' has no Animator", name(),
                           Slice[peelNum]->name());
        return false;
    }
    animator->SetEnabled(true);
    // Enabled but at speed 0, the clip waits until Update sees a downward drag.
    animator->SetSpeed(0);
    current_ = animator;

    engine::GameObject* peeler = Peeler.Get();
    if (!peeler) {
        engine::Log::Error("PeelingSoapController on '{}': the scene has no Peeler to put on the layer",
                           name());
        // Still true: the layer has its Animator and can be peeled without the peeler on it.
        return true;
    }
    engine::Transform& t = peeler->transform();
    // Parent first: the position, angles and scale set next are local to the layer's point.
    t.SetParent(&PeelSlice[peelNum]->transform(), false);
    t.SetLocalPosition(PeelerValues);
    t.SetLocalEulerAngles(kPeelerEuler);
    t.SetLocalScale(kPeelerScale);
    return true;
}

void PeelingSoapController::PausePeel() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->StopPlaySingle();
    if (engine::Animator* animator = current_.Get()) animator->SetSpeed(0);
}

void PeelingSoapController::Update() {
    if (MaxReached || SliceComplete) return;
    engine::Animator* animator = current_.Get();
    if (!animator) return;
    if (engine::IsPointerOverUIObject()) {
        // A finger that slides onto a button while peeling leaves the peel where it is.
        if (animator->speed != 0) PausePeel();
        return;
    }
    if (engine::Input::GetMouseButton(0)) {
        // Downward movement reads negative. A finger held still reads 0 and an upward one reads
        // positive, so both pause the clip.
        if (engine::Input::GetAxisRaw("Mouse Y") < 0) {
            animator->SetSpeed(1);
            if (SoundManager* sound = SoundManager::instance.Get()) sound->PlayMusicInDrag(sound->Peeling);
        } else {
            PausePeel();
        }
    }
    if (engine::Input::GetMouseButtonUp(0)) PausePeel();
}

void PeelingSoapController::MoveToNext() {
    if (SliceComplete || MaxReached) {
        // The clip raised its end twice (a looping peel clip): the layer is already on its way.
        engine::Log::Warning(
            "PeelingSoapController on '{}': Peelcomplete again while layer {} is done; ignored", name(),
            peelNum);
        return;
    }
    StartCoroutine(MoveToNextRoutine());
}

engine::Routine PeelingSoapController::MoveToNextRoutine() {
    using namespace std::chrono_literals;
    // Raised before the wait, so Update stays out and a second MoveToNext is ignored until the
    // next layer is ready.
    SliceComplete = true;
    current_ = nullptr;
    if (peelNum < static_cast<int>(Slice.size()) && Slice[peelNum]) {
        engine::Transform& layer = Slice[peelNum]->transform();
        const engine::Vector3 at = layer.localPosition();
        // Only z changes. The callback captures a raw this, which is why the tween is linked to
        // this component.
        engine::DOLocalMove(layer, {at.x, at.y, SliceMoveVal}, kSliceMoveSeconds)
            .SetEase(engine::Ease::Linear)
            .SetLink(this)
            .OnComplete([this] { CheckComplete(); });
    }
    // Advanced while the slide is still running, so CheckComplete finds the number of finished
    // layers in it.
    ++peelNum;
    // True once, as the second layer starts to slide; the half-second turn is over before that
    // one-second slide ends.
    if (peelNum == kTurnOverAfter) {
        SoapPeelingController* scene = SoapPeelingController::Instance.Get();
        if (engine::GameObject* soap = scene ? scene->CurrentSoap.Get() : nullptr) {
            engine::DOLocalRotate(soap->transform(), kTurnedOver, kTurnSeconds).SetEase(engine::Ease::Linear);
        }
    }
    // As long as kSliceMoveSeconds, so the next layer comes in about when the old one has slid
    // off. Change the two together.
    co_await engine::Delay{1000ms};

    if (peelNum < static_cast<int>(PeelSlice.size())) {
        PrepareLayer();
        SliceComplete = false;
    } else {
        // SliceComplete stays on too, so neither Update nor MoveToNext does anything from here on.
        MaxReached = true;
    }
}

void PeelingSoapController::CheckComplete() {
    // Runs after each slide, but only the last one passes: with three layers peelNum is 1, 2 and
    // then 3.
    if (peelNum != static_cast<int>(PeelSlice.size())) return;
    SoapPeelingController* scene = SoapPeelingController::Instance.Get();
    if (!scene) {
        engine::Log::Error(
            "PeelingSoapController on '{}': there is no SoapPeelingController to complete the level", name());
        return;
    }
    scene->SetLevelComplete();
    if (engine::GameObject* soap = scene->CurrentSoap.Get()) ShowPeeledSoap(*soap);
}

void PeelingSoapController::Describe(engine::TypeInfo<PeelingSoapController>& type) {
    // The registered names are plain strings, so renaming a C++ member does not rename its entry.
    type.field("Slice", &PeelingSoapController::Slice)
        .field("PeelSlice", &PeelingSoapController::PeelSlice)
        .field("PeelerValues", &PeelingSoapController::PeelerValues)
        .field("SliceMoveVal", &PeelingSoapController::SliceMoveVal)
        .field("soapMeshRenderer", &PeelingSoapController::soapMeshRenderer)
        .method("MoveToNext", &PeelingSoapController::MoveToNext);
}

}  // namespace lather
