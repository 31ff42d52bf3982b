#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The consent panel: it takes itself off the screen as soon as it starts; its close button records
// the consent.
class GDPR : public engine::Component {
public:
    void Start() override;
    void ClosePanel();

    static void Describe(engine::TypeInfo<GDPR>& type);
};

}  // namespace lather
