#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The last activity of "SoapMaking": the mold's liquids give way to the joined soap, which plays its
// move toward cutting; the scene leaves through that clip's event.
class JoinMeshController : public engine::Component {
public:
    void Start() override;

    static void Describe(engine::TypeInfo<JoinMeshController>& type);

private:
    engine::Routine Join();
};

}  // namespace lather
