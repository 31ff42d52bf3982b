#pragma once

#include "game/cutting/Cutter.h"
#include "game/cutting/cPlane1.h"
#include "game/cutting/yStage1.h"

namespace lather {

// The older form of the cutting grid, still on some blocks: the same layer sequence, without the
// cut log, with its own first-layer material field, and one reveal that flies the item toward the
// camera whatever the scene.
class CutterOLD : public Cutter {
public:
    engine::MaterialPtr firstLayerMaterial;

    static void Describe(engine::TypeInfo<CutterOLD>& type);

protected:
    engine::MaterialPtr FirstLayerMaterial() const override { return firstLayerMaterial; }
    bool WritesCutLog() const override { return false; }
    void TakeItemToReveal() override {}
    void FinishLevel() override;
};

}  // namespace lather
