#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Takes the peeling scene's peeler when it starts; it does nothing with it.
class peelingSoapsController : public engine::Component {
public:
    engine::Ref<engine::GameObject> Peeler;

    void Start() override;

    static void Describe(engine::TypeInfo<peelingSoapsController>& type);
};

}  // namespace lather
