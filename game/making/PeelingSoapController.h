#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

namespace lather {

// On each peeling soap: its layers come off one after the other. The current layer's peel clip plays
// only while the finger, held down, moves down the screen; when the clip's `Peelcomplete` ends it,
// the layer slides off, the soap turns over after the second layer, and the peeler moves on to the
// next layer. After the last one the level is complete.
class PeelingSoapController : public engine::Component {
public:
    static inline engine::Ref<PeelingSoapController> Instance;

    // One object per layer, in peeling order, each with its peel clip's Animator (off until its turn).
    std::vector<engine::Ref<engine::GameObject>> Slice;
    // Where the peeler sits on each layer; their count is the number of layers.
    std::vector<engine::Ref<engine::GameObject>> PeelSlice;
    // The peeler's local position on a layer's point.
    engine::Vector3 PeelerValues{0};
    // The local z a finished layer slides to.
    float SliceMoveVal = 0;
    // The soap's body: material slot 1 is its inside.
    engine::Ref<engine::MeshRenderer> soapMeshRenderer;

    static constexpr float kSliceMoveSeconds = 1.0f;
    static constexpr float kTurnSeconds = 0.5f;
    // The peeler on a layer: lying on it, mirrored in x.
    static constexpr engine::Vector3 kPeelerEuler{-90, 0, 0};
    static constexpr engine::Vector3 kPeelerScale{-0.6f, 0.6f, 0.6f};

    void Awake() override;
    void Start() override;
    void Update() override;

    // The current layer is off: slides it away and, a second later, brings the next one in.
    void MoveToNext();

    int layerIndex() const { return peelNum; }
    bool maxReached() const { return MaxReached; }
    bool sliceComplete() const { return SliceComplete; }
    // The current layer's Animator, or nullptr while no layer is ready.
    engine::Animator* currentAnimator() const { return current_.Get(); }

    static void Describe(engine::TypeInfo<PeelingSoapController>& type);

private:
    // Wakes the layer at peelNum (its clip paused at the start) and puts the peeler on it.
    bool PrepareLayer();
    void PausePeel();
    void CheckComplete();
    engine::Routine MoveToNextRoutine();

    int peelNum = 0;
    engine::Ref<engine::GameObject> Peeler;
    bool MaxReached = false;
    bool SliceComplete = false;
    engine::Ref<engine::Animator> current_;
};

}  // namespace lather
