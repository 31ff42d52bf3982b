#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The last activity of "SoapFilling": the poured liquid becomes the joined soap holding the item,
// set free of the mold; after a moment it plays its clip, whose events move the mold away and leave
// the scene.
class FilledJoinMeshController : public engine::Component {
public:
    void Start() override;

    static void Describe(engine::TypeInfo<FilledJoinMeshController>& type);

private:
    engine::Routine PlayJoinedClip();

    engine::Ref<engine::GameObject> JoinedMesh;
};

}  // namespace lather
