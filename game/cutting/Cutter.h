#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/cutting/cPlane.h"
#include "game/cutting/yStage.h"
#include "kerfline/scene/SlicedHull.h"

namespace lather {

class KnifeControl;

// The cutting grid of a soap block: planes over the block's bounds (columns along x, layers along y,
// rows along z), then layer after layer from the top: split off, cut into column strips over one
// frame, each strip into cells one strip a frame, the cells made knockable for the knife. A layer
// ends when few enough of its cells are left; after the bottom one the hidden item is revealed.
class Cutter : public engine::Component {
public:
    // Where the revealed gift rises to, in the block's space; the made soap's showcase stands there too.
    static engine::Vector3 RevealPosition();

    int xSlices = 3;
    int ySlices = 3;
    int zSlices = 3;
    engine::MaterialPtr crossSectionMat;
    // The material handed to hull creation for the column and row cuts of the first layer.
    engine::MaterialPtr InnerMat;
    engine::Ref<engine::Transform> toDestroyParent;
    engine::Ref<engine::Transform> finalPartsParent;
    engine::Ref<engine::GameObject> toReveal;

    void Start() override;
    void Update() override;

    // The slicer's cut of `obj` by a world plane, with crossSectionMat; none when the plane misses.
    std::optional<Kerfline::Scene::SlicedHull> SliceObject(engine::GameObject* obj, engine::Vector3 cutPos,
                                                           engine::Vector3 cutNormal);
    // Halves the block through its origin, facing up, keeping both halves; the block is hidden.
    void Slice();

    // What a test or a bot may look at.
    int currentStageIndex() const { return currentStage; }
    bool layerInPlay() const { return canCut; }
    const std::vector<cPlane>& columnPlanes() const { return xSlicingPlanes; }
    const std::vector<cPlane>& layerPlanes() const { return ySlicingPlanes; }
    const std::vector<cPlane>& rowPlanes() const { return zSlicingPlanes; }
    const engine::Bounds& startBounds() const { return initialBounds; }

    static void Describe(engine::TypeInfo<Cutter>& type);

protected:
    enum class HullSide { Upper, Lower };

    // The material of the first layer's column and row cuts.
    virtual engine::MaterialPtr FirstLayerMaterial() const { return InnerMat; }
    // The newer cutter writes the grid size and the first layer's cuts to the debug log.
    virtual bool WritesCutLog() const { return true; }
    // Points toReveal at the controller's item in the scenes that spawn one.
    virtual void TakeItemToReveal();
    // After the bottom layer: sound, reveal and the controller's level end, by scene.
    virtual void FinishLevel();
    // Every hull object the grid makes comes through here.
    virtual engine::GameObject* CreateHull(const Kerfline::Scene::SlicedHull& hull, HullSide side,
                                           const engine::GameObject& piece,
                                           const engine::MaterialPtr& material);

    void AnimateObject();
    void AnimateObject1();
    void RevealObjRotate();
    engine::Routine ObjectAnimation();
    // Flies the item toward the camera, to `distance` in front of where it was, spinning.
    engine::Routine ApproachCamera(float distance);

    engine::Ref<KnifeControl> knife;

private:
    void ConfigurePlanes();
    void GetSlice(int stageIndex);
    engine::Routine SliceUpperStage(engine::Ref<engine::GameObject> upperStage);
    void ConfigureKnife();
    void CheckForNextStage();
    engine::Routine ObjectAnimation1();

    engine::MaterialPtr CutMaterial(const char* firstLayerLogLine) const;
    void MakeKnockable(engine::Transform& parent);
    // Whether `plane` would cut `piece`, as SliceObject would answer it.
    bool TrialCut(engine::GameObject& piece, const cPlane& plane);
    float LayerPlaneY() const;

    bool canCut = false;
    bool first = true;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Bounds initialBounds;
    engine::Ref<engine::MeshFilter> filter;
    engine::Ref<engine::MeshCollider> meshCol;
    std::vector<cPlane> xSlicingPlanes;
    std::vector<cPlane> ySlicingPlanes;
    std::vector<cPlane> zSlicingPlanes;
    std::vector<engine::Ref<engine::GameObject>> toDestroy;
    bool justOneTime = true;
    std::vector<yStage> yStages;
    int currentStage = 0;
};

}  // namespace lather
