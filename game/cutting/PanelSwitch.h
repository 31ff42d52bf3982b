#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Shows or hides a panel from a button's click (the knife choice panel's close button).
class PanelSwitch : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;

    void Show() { Set(true); }
    void Hide() { Set(false); }

    static void Describe(engine::TypeInfo<PanelSwitch>& type);

private:
    void Set(bool shown);
};

}  // namespace lather
