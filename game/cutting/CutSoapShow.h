#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The payoff of a soap the player made: once its last layer is cut, a whole copy of it, split down the
// middle so that its inside shows, rises where the cutting scene shows its gift and turns there, over
// the finish panel.
class CutSoapShow : public engine::Component {
public:
    // Size of the shown soap against the block on the table.
    float soapScale = 0.22f;
    // How far above the gift's place the soap's middle stands (the gift rises from its base).
    float lift = 0.2f;
    // How far each half stands from the middle, in the block's units.
    float halfGap = 0.45f;
    // Degrees each half is turned toward the camera, like a book held open, so the inside faces the player.
    float openDegrees = 35.0f;
    // Seconds to rise to the showing place, and for one turn there.
    float riseSeconds = 1.0f;
    float turnSeconds = 4.0f;

    // Shows `soapTemplate` cut in two, rising from the middle of `block` (the spent block on the table).
    void Show(const engine::GameObject& soapTemplate, engine::GameObject& block);

    // The shown soap's root, once Show has run.
    engine::GameObject* shown() const { return shown_.Get(); }

    static void Describe(engine::TypeInfo<CutSoapShow>& type);

private:
    engine::Ref<engine::GameObject> shown_;
};

}  // namespace lather
