/*
 * Cuts the block into a grid of cells one layer at a time and moves the level on as the cells are
 * knocked away. Start measures the block and lays the planes; GetSlice takes off the top layer,
 * and SliceUpperStage splits it into columns under toDestroyParent and then cells under
 * finalPartsParent, over several frames. ConfigureKnife then raises canCut, which lets Update
 * watch the number of cells. When few are left, CheckForNextStage clears them and either slices
 * the next layer or retires the knife and calls FinishLevel. The block's own mesh shrinks with
 * each layer taken off.
 */
#include "game/cutting/Cutter.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/KnifeControl.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/cutting/SoapMakingCutController.h"
#include "kerfline/scene/Slicer.h"
#include "kerfline/scene/SlicerExtensions.h"

namespace lather {

namespace {

// Where the gift item rises to, in the block's space, before it spins.
constexpr engine::Vector3 kRevealPosition{0.0f, 6.065f, -4.191f};
// Serves both for the rise and for one full turn afterwards.
constexpr float kRevealSeconds = 3.0f;
// A layer other than the bottom one ends with this many cells left; the bottom one with kLastLayerCellsLeft.
constexpr int kLayerCellsLeft = 6;
constexpr int kLastLayerCellsLeft = 11;
constexpr int kMostSlices = 16;

}  // namespace

// Shared with CutSoapShow, so that its soap rises to the same spot as the gift.
engine::Vector3 Cutter::RevealPosition() {
    return kRevealPosition;
}

void Cutter::Start() {
    first = true;
    knife = engine::FindObjectOfType<KnifeControl>();
    renderer = GetComponent<engine::MeshRenderer>();
    filter = GetComponent<engine::MeshFilter>();
    meshCol = GetComponent<engine::MeshCollider>();
    // ConfigurePlanes and GetSlice use these three without a test of their own, so the setup stops
    // here if one is missing.
    if (!renderer || !filter || !meshCol) {
        engine::Log::Error("Cutter on '{}': the block needs a MeshRenderer, a MeshFilter and a MeshCollider",
                           name());
        return;
    }
    if (!toDestroyParent || !finalPartsParent) {
        engine::Log::Error("Cutter on '{}': toDestroyParent and finalPartsParent must be set", name());
        return;
    }
    // Taken before any cut: the renderer's bounds shrink with each layer, while CheckForNextStage
    // needs the full height.
    initialBounds = renderer->bounds();
    // The block stands on the ground its contact shadows fall on.
    if (engine::Light* sun = engine::FindObjectOfType<engine::Light>())
        sun->shadowGround = initialBounds.min().y;

    xSlicingPlanes.clear();
    ySlicingPlanes.clear();
    zSlicingPlanes.clear();
    toDestroy.clear();
    // A negative count cast to size_t would ask for an enormous list, so it becomes 0.
    yStages.assign(ySlices > 0 ? static_cast<std::size_t>(ySlices) : 0, yStage{});

    TakeItemToReveal();
    ConfigurePlanes();
    // Must follow ConfigurePlanes, whose planes it reads.
    GetSlice(currentStage);
}

// The item is read once, so the controller must hold it by the time Start runs. In other scenes
// toReveal keeps whatever the scene set.
void Cutter::TakeItemToReveal() {
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "SoapCutting") {
        if (SoapCuttingController* controller = SoapCuttingController::Instance.Get()) {
            toReveal = controller->CurrentGiftItem;
        } else {
            engine::Log::Error("Cutter on '{}': there is no SoapCuttingController to give the gift item",
                               name());
        }
    } else if (scene == "SoapFillingCut") {
        if (SoapMakingCutController* controller = SoapMakingCutController::Instance.Get()) {
            toReveal = controller->CurrentItem;
        } else {
            engine::Log::Error("Cutter on '{}': there is no SoapMakingCutController to give the item",
                               name());
        }
    }
}

void Cutter::Update() {
    // While a layer is being sliced, finalPartsParent is empty or half filled, which would pass
    // for a layer already finished.
    if (canCut) CheckForNextStage();
}

// n slices need n - 1 planes. The x and z planes run from the low side to the high side and face
// up the axis, so each cut leaves a finished piece as the lower hull and the remainder as the
// upper one. SliceUpperStage relies on this order.
void Cutter::ConfigurePlanes() {
    const engine::Vector3 size = renderer->bounds().size();
    if (WritesCutLog()) engine::Log::Debug("({:.2f}, {:.2f}, {:.2f})", size.x, size.y, size.z);
    // The block's origin, not the centre of its bounds; the grid follows the world axes.
    const engine::Vector3 origin = transform().position();

    if (xSlices >= 2) {
        for (int i = 1; i <= xSlices - 1; ++i) {
            // A block 4 wide at x 0 with 4 slices gets planes at -1, 0 and 1.
            const engine::Vector3 position =
                origin - engine::Vector3(size.x / 2, 0, 0) + engine::Vector3(i * size.x / xSlices, 0, 0);
            xSlicingPlanes.emplace_back(position, engine::Vector3(1, 0, 0));
        }
    }
    if (ySlices >= 2) {
        for (int i = 1; i <= ySlices - 1; ++i) {
            // Laid from the top down, so that the index of a plane is the stage it cuts. A block 3
            // high at y 0 with 3 slices gets planes at 0.5 and -0.5.
            const engine::Vector3 position =
                origin + engine::Vector3(0, size.y / 2, 0) - engine::Vector3(0, i * size.y / ySlices, 0);
            ySlicingPlanes.emplace_back(position, engine::Vector3(0, -1, 0));
        }
    }
    if (zSlices >= 2) {
        for (int i = 1; i <= zSlices - 1; ++i) {
            const engine::Vector3 position =
                origin - engine::Vector3(0, 0, size.z / 2) + engine::Vector3(0, 0, i * size.z / zSlices);
            zSlicingPlanes.emplace_back(position, engine::Vector3(0, 0, 1));
        }
    }
}

std::optional<Kerfline::Scene::SlicedHull> Cutter::SliceObject(engine::GameObject* obj,
                                                               engine::Vector3 cutPos,
                                                               engine::Vector3 cutNormal) {
    return Kerfline::Scene::SlicerExtensions::Slice(obj, cutPos, cutNormal, crossSectionMat);
}

bool Cutter::TrialCut(engine::GameObject& piece, const cPlane& plane) {
    // Most remainders lie across the next plane or wholly on one side of it: the slice is only
    // needed where a split alone can tell, and its hulls would be thrown away anyway.
    const Kerfline::Plane local =
        Kerfline::Scene::SlicerExtensions::LocalPlane(piece, plane.position, plane.normal);
    // No value means the quick test could not decide, and then a real slice has to.
    if (const std::optional<bool> cuts = Kerfline::Scene::Slicer::CutsWithoutSlicing(&piece, local))
        return *cuts;
    return SliceObject(&piece, plane.position, plane.normal).has_value();
}

engine::GameObject* Cutter::CreateHull(const Kerfline::Scene::SlicedHull& hull, HullSide side,
                                       const engine::GameObject& piece, const engine::MaterialPtr& material) {
    return side == HullSide::Upper ? hull.CreateUpperHull(piece, material)
                                   : hull.CreateLowerHull(piece, material);
}

// Separates one layer from the block and hands it to SliceUpperStage. It returns before the cells
// exist.
void Cutter::GetSlice(int stageIndex) {
    if (ySlices <= 1) return;
    engine::GameObject* layer = nullptr;
    // Three layers have two planes: stages 0 and 1 cut, and stage 2 takes the block itself.
    if (stageIndex < static_cast<int>(ySlicingPlanes.size())) {
        const cPlane& plane = ySlicingPlanes[stageIndex];
        std::optional<Kerfline::Scene::SlicedHull> hull =
            SliceObject(&gameObject(), plane.position, plane.normal);
        if (!hull) return;
        // The layer plane faces down: the lower hull is the slab above it.
        layer = CreateHull(*hull, HullSide::Lower, gameObject(), crossSectionMat);
        engine::GameObject* rest = CreateHull(*hull, HullSide::Upper, gameObject(), crossSectionMat);
        if (!layer || !rest) {
            engine::Log::Error("Cutter on '{}': layer {} cut left one side empty", name(), stageIndex);
            // Whichever side was made is removed, so no loose copy overlaps the block.
            if (layer) engine::Destroy(layer);
            if (rest) engine::Destroy(rest);
            return;
        }
        // The block takes over the remainder's mesh and is not replaced by it, so this component,
        // its transform and the refs to it live on. The other object only carried the mesh here.
        const engine::MeshPtr restMesh = rest->GetComponent<engine::MeshFilter>()->sharedMesh;
        filter->sharedMesh = restMesh;
        // The collider has to follow, or the knife would meet the shape of the layer just removed.
        meshCol->sharedMesh = restMesh;
        engine::Destroy(rest);
    } else {
        // The bottom layer is what is left of the block itself.
        meshCol->SetEnabled(false);
        // Hidden and not destroyed: this component and its coroutines live on the object, and its
        // mesh is still to be sliced.
        renderer->SetEnabled(false);
        layer = &gameObject();
    }
    // Passed as a Ref because the routine waits a frame before it touches the layer.
    StartCoroutine(SliceUpperStage(engine::Ref<engine::GameObject>(layer)));
}

// justOneTime holds until ConfigureKnife first runs, so the column and row cuts of the top layer
// take the first layer's material and later layers take crossSectionMat.
engine::MaterialPtr Cutter::CutMaterial(const char* firstLayerLogLine) const {
    if (!justOneTime) return crossSectionMat;
    if (WritesCutLog()) engine::Log::Debug("{}", firstLayerLogLine);
    return FirstLayerMaterial();
}

void Cutter::MakeKnockable(engine::Transform& parent) {
    for (engine::Transform* child : parent.children()) {
        engine::GameObject& piece = child->gameObject();
        // A piece left from an earlier layer already has its body; a second one would fight it.
        if (piece.GetComponent<engine::Rigidbody>()) continue;
        if (!piece.GetComponent<engine::BoxCollider>()) piece.AddComponent<engine::BoxCollider>();
        // A kinematic body ignores gravity, so a cell keeps its place until something makes it
        // dynamic.
        piece.AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
}

// Cuts a layer first by the x planes into strips, then each strip by the z planes into cells.
// Knocking is opened at the very end, when the whole layer is ready.
engine::Routine Cutter::SliceUpperStage(engine::Ref<engine::GameObject> upperStage) {
    co_await engine::NextFrame{};

    // Columns, all in this frame.
    engine::GameObject* piece = upperStage.Get();
    if (!piece) co_return;
    for (const cPlane& plane : xSlicingPlanes) {
        std::optional<Kerfline::Scene::SlicedHull> hull = SliceObject(piece, plane.position, plane.normal);
        // The plane misses this piece; the same piece is tried against the next one.
        if (!hull) continue;
        const engine::MaterialPtr material = CutMaterial("One Time");
        engine::GameObject* upper = CreateHull(*hull, HullSide::Upper, *piece, material);
        engine::GameObject* lower = CreateHull(*hull, HullSide::Lower, *piece, material);
        // World placement is kept, so the pieces stay where they were cut. With two planes, the
        // first lower hull is strip one, the upper is cut again, and its two halves are strips two
        // and three.
        if (lower) lower->transform().SetParent(toDestroyParent.Get(), true);
        if (upper) upper->transform().SetParent(toDestroyParent.Get(), true);
        // A remainder cut again is replaced by its halves. On the bottom layer the first piece is
        // the block itself, which must survive.
        if (piece != &gameObject()) engine::Destroy(piece);
        if (!upper) break;
        piece = upper;
    }

    if (zSlices < 2) {
        if (engine::Transform* strips = toDestroyParent.Get()) MakeKnockable(*strips);
        ConfigureKnife();
        co_return;
    }
    // Destruction is not immediate, so the wait lets the replaced remainders leave toDestroyParent
    // before its children are walked as strips.
    co_await engine::NextFrame{};

    // Rows, one strip a frame. The strips stay children of toDestroyParent until the pass ends.
    toDestroy.clear();
    for (int j = 0;; ++j) {
        // Both parents and the child count are fetched again for each strip, since a frame passes
        // between strips.
        engine::Transform* strips = toDestroyParent.Get();
        engine::Transform* cells = finalPartsParent.Get();
        if (!strips || !cells || j >= strips->childCount()) break;
        engine::GameObject* strip = &strips->GetChild(j)->gameObject();
        piece = strip;
        const int rowCount = static_cast<int>(zSlicingPlanes.size());
        for (int k = 0; k < rowCount; ++k) {
            const cPlane& plane = zSlicingPlanes[k];
            std::optional<Kerfline::Scene::SlicedHull> hull =
                SliceObject(piece, plane.position, plane.normal);
            if (!hull) continue;
            const engine::MaterialPtr material = CutMaterial("Second TIme");
            engine::GameObject* upper = CreateHull(*hull, HullSide::Upper, *piece, material);
            engine::GameObject* lower = CreateHull(*hull, HullSide::Lower, *piece, material);
            // The planes run up the z axis, so no later one reaches this side: it is a finished
            // cell.
            if (lower) lower->transform().SetParent(cells, true);
            if (!upper) break;
            bool upperIsFinal = true;
            // After the last plane nothing can cut the remainder again. With three planes, the
            // first two remainders are normally cut further and the third is the fourth cell.
            if (k != rowCount - 1) {
                // A trial cut by the next plane tells whether this remainder will be cut again.
                upperIsFinal = !TrialCut(*upper, zSlicingPlanes[k + 1]);
            }
            // A remainder that will be cut again must stay out of the cells, or it would be
            // counted and given a body while overlapping its own parts.
            if (upperIsFinal)
                upper->transform().SetParent(cells, true);
            else
                toDestroy.emplace_back(upper);
            piece = upper;
        }
        // The strip is replaced by its cells but waits in the list, because destroying it now
        // would shift the indices that j walks.
        toDestroy.emplace_back(strip);
        co_await engine::NextFrame{};
    }

    while (!toDestroy.empty()) {
        if (engine::GameObject* leftover = toDestroy.front().Get()) engine::Destroy(leftover);
        toDestroy.erase(toDestroy.begin());
    }
    if (engine::Transform* cells = finalPartsParent.Get()) MakeKnockable(*cells);
    // Comes last, so the first count made by Update sees the full layer.
    ConfigureKnife();
}

// The lower edge of the top layer, from which the knife's heights are worked out.
float Cutter::LayerPlaneY() const {
    return ySlicingPlanes.empty() ? transform().position().y : ySlicingPlanes[0].position.y;
}

// Runs at the end of each layer's slicing. The knife is placed only the first time; for later
// layers CheckForNextStage sets its targetY.
void Cutter::ConfigureKnife() {
    justOneTime = false;
    canCut = true;
    if (!first) return;
    first = false;
    // The block has lost its top layer by now: this is the height of what remains.
    const float height = renderer->bounds().size().y;
    // Three layers of height 1 centred on y 0: the plane is at 0.5 and 2 is left, so y is 0.5 +
    // 2/3 * 0.5, about 0.83, within the top layer's 0.5 to 1.5. ySlices is at least 2 here, as
    // GetSlice starts nothing below that.
    const float y = LayerPlaneY() + (height / static_cast<float>(ySlices)) * 0.5f;
    if (KnifeControl* k = knife.Get())
        k->CanCut(y);
    else
        engine::Log::Error("Cutter on '{}': there is no KnifeControl in the scene to place", name());
}

// Counts the children of finalPartsParent, so a knocked cell matters only once it has left that
// parent. A layer of 36 cells above the bottom one ends when 30 are gone.
void Cutter::CheckForNextStage() {
    const int last = ySlices - 1;
    if (currentStage > last) return;
    engine::Transform* cells = finalPartsParent.Get();
    if (!cells) return;
    const int limit = currentStage == last ? kLastLayerCellsLeft : kLayerCellsLeft;
    if (cells->childCount() > limit) return;

    // Closed before the cells are cleared: the next layer takes several frames to appear, and an
    // empty parent would end it at once.
    canCut = false;
    // Detached first, so the count drops at once.
    while (cells->childCount() > 0) {
        // Index 0 each time, because detaching a child moves the others down.
        engine::Transform* leftover = cells->GetChild(0);
        leftover->SetParent(nullptr, true);
        engine::Destroy(&leftover->gameObject());
    }
    ++currentStage;

    if (currentStage <= last) {
        GetSlice(currentStage);
        // Three layers of height 1 with the first plane at 0.5: stage 1 gives 0.5 - 1 + 0.5 = 0
        // and stage 2 gives -1, the middles of those layers.
        const float layerHeight = initialBounds.size().y / static_cast<float>(ySlices);
        const float middle =
            LayerPlaneY() - layerHeight * static_cast<float>(currentStage) + layerHeight * 0.5f;
        if (KnifeControl* k = knife.Get()) k->targetY = middle;
        return;
    }
    if (KnifeControl* k = knife.Get())
        k->CantCut();
    else
        engine::Log::Error("Cutter on '{}': there is no KnifeControl in the scene to retire", name());
    FinishLevel();
}

// Chooses the ending by the name of the active scene; a name not listed here ends without sound,
// reveal or controller call. SoapMakingCut reveals nothing and goes straight to its controller.
void Cutter::FinishLevel() {
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    auto playItemFound = [this] {
        if (SoundManager* sound = SoundManager::instance.Get())
            sound->PlaySingle(sound->itemfound);
        else
            engine::Log::Error("Cutter on '{}': there is no SoundManager", name());
    };
    auto makingCutController = [this]() -> SoapMakingCutController* {
        SoapMakingCutController* controller = SoapMakingCutController::Instance.Get();
        if (!controller) engine::Log::Error("Cutter on '{}': there is no SoapMakingCutController", name());
        return controller;
    };
    if (scene == "SoapCutting") {
        playItemFound();
        // The reveal only starts here and runs alongside the controller's own finish.
        AnimateObject();
        if (SoapCuttingController* controller = SoapCuttingController::Instance.Get())
            controller->SetLevelComplete();
        else
            engine::Log::Error("Cutter on '{}': there is no SoapCuttingController", name());
    } else if (scene == "SoapMakingCut") {
        if (SoapMakingCutController* controller = makingCutController()) controller->SetLevelComplete();
    } else if (scene == "SoapFillingCut") {
        playItemFound();
        AnimateObject1();
        if (SoapMakingCutController* controller = makingCutController()) controller->SetLevelComplete();
    } else if (scene == "Bonuslevel") {
        playItemFound();
        AnimateObject();
        if (BonusLevelController* controller = BonusLevelController::Instance.Get())
            controller->SetLevelComplete();
        else
            engine::Log::Error("Cutter on '{}': there is no BonusLevelController", name());
    }
}

void Cutter::AnimateObject() {
    StartCoroutine(ObjectAnimation());
}

void Cutter::AnimateObject1() {
    StartCoroutine(ObjectAnimation1());
}

engine::Routine Cutter::ObjectAnimation() {
    engine::GameObject* item = toReveal.Get();
    if (!item) {
        engine::Log::Error("Cutter on '{}': toReveal is not set, nothing to reveal", name());
        co_return;
    }
    // The tween goes on by itself after this routine returns. Its callback holds a Ref, so a
    // Cutter destroyed during the rise is left alone.
    engine::DOLocalMove(item->transform(), kRevealPosition, kRevealSeconds)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([self = engine::Ref<Cutter>(this)] {
            if (Cutter* cutter = self.Get()) cutter->RevealObjRotate();
        });
    co_return;
}

void Cutter::RevealObjRotate() {
    engine::GameObject* item = toReveal.Get();
    if (!item) return;
    // 360 degrees would otherwise count as the orientation it already has; FastBeyond360 makes it
    // a full turn, at 120 degrees a second. Incremental loops carry on from the last angle.
    engine::DOLocalRotate(item->transform(), {0, 360, 0}, kRevealSeconds, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

engine::Routine Cutter::ObjectAnimation1() {
    return ApproachCamera(4.0f);
}

// Moves the item toward the camera's position at the start; a camera that moves later is not
// followed. Without a camera the target is the item's own place, and it only turns.
engine::Routine Cutter::ApproachCamera(float distance) {
    engine::GameObject* item = toReveal.Get();
    if (!item) {
        engine::Log::Error("Cutter on '{}': toReveal is not set, nothing to reveal", name());
        co_return;
    }
    engine::Ref<engine::GameObject> revealed(item);
    engine::GameObject* camera = engine::Runtime::Current().FindWithTag("MainCamera");
    const engine::Vector3 from = item->transform().position();
    engine::Vector3 toward{0};
    if (camera) {
        const engine::Vector3 offset = camera->transform().position() - from;
        // Normalizing a zero offset would give NaN, which would spread into the position.
        if (glm::length(offset) > 1e-5f) toward = glm::normalize(offset);
    }
    const engine::Vector3 target = from + toward * distance;
    // Runs for as long as the item exists.
    while (engine::GameObject* shown = revealed.Get()) {
        engine::Transform& t = shown->transform();
        t.Rotate({0, -90.0f * engine::Time::deltaTime(), 0});
        const engine::Vector3 p = t.position();
        // Covers a fifth of the remaining way each frame: from 4 units away, 3.2 are left, then
        // 2.56. The item slows down as it nears the target and does not overshoot.
        t.SetPosition(p + (target - p) * 0.2f);
        co_await engine::NextFrame{};
    }
}

// Cuts the whole block once, level through its origin, apart from the layer sequence. The two
// halves get no body or collider here.
void Cutter::Slice() {
    std::optional<Kerfline::Scene::SlicedHull> hull =
        SliceObject(&gameObject(), transform().position(), {0, 1, 0});
    if (!hull) return;
    CreateHull(*hull, HullSide::Upper, gameObject(), crossSectionMat);
    CreateHull(*hull, HullSide::Lower, gameObject(), crossSectionMat);
    // Start may not have filled renderer yet, so the component is looked up directly in that case.
    if (renderer)
        renderer->SetEnabled(false);
    else if (auto* own = GetComponent<engine::MeshRenderer>())
        own->SetEnabled(false);
}

void Cutter::Describe(engine::TypeInfo<Cutter>& type) {
    // More cuts than this make cells too small to hit; fewer than one leave nothing to cut.
    const auto slices =
        engine::Between(1, kMostSlices, "a whole number from 1 to " + std::to_string(kMostSlices));
    // One range serves all three axes, so a layer has at most 16 x 16 = 256 cells.
    type.field("xSlices", &Cutter::xSlices, slices)
        .field("ySlices", &Cutter::ySlices, slices)
        .field("zSlices", &Cutter::zSlices, slices)
        .field("crossSectionMat", &Cutter::crossSectionMat)
        .field("InnerMat", &Cutter::InnerMat)
        .field("toDestroyParent", &Cutter::toDestroyParent)
        .field("finalPartsParent", &Cutter::finalPartsParent)
        .field("toReveal", &Cutter::toReveal)
        .method("Slice", &Cutter::Slice);
}

}  // namespace lather
