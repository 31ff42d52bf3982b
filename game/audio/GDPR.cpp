/*
 * Removes its panel's object at start and again on closing; closing first records the consent as 1
 * under keys::kGdpr.
 */
#include "game/audio/GDPR.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/state/StoreKeys.h"

namespace lather {

void GDPR::Start() {
    engine::Destroy(&gameObject());
}

void GDPR::ClosePanel() {
    Write(keys::kGdpr, 1);
    engine::Destroy(&gameObject());
}

void GDPR::Describe(engine::TypeInfo<GDPR>& type) {
    type.method("ClosePanel", &GDPR::ClosePanel);
}

}  // namespace lather
