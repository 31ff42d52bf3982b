/*
 * Copies the peeler reference from the peeling scene's controller at start; without a controller,
 * the value set through the registered field stays.
 */
#include "game/making/peelingSoapsController.h"

#include "engine/core/TypeRegistry.h"
#include "game/making/SoapPeelingController.h"

namespace lather {

void peelingSoapsController::Start() {
    if (SoapPeelingController* scene = SoapPeelingController::Instance.Get()) Peeler = scene->Peeler;
}

void peelingSoapsController::Describe(engine::TypeInfo<peelingSoapsController>& type) {
    type.field("Peeler", &peelingSoapsController::Peeler);
}

}  // namespace lather
