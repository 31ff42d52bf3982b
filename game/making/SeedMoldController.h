#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The seed mold slides in beside the main mold; the next activity starts when it is in place.
class SeedMoldController : public engine::Component {
public:
    void Start() override;

    static void Describe(engine::TypeInfo<SeedMoldController>& type);

private:
    engine::Ref<engine::GameObject> SeedMold;
};

}  // namespace lather
