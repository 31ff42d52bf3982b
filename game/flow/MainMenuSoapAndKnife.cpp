/*
 * Places one randomly chosen soap and one randomly chosen knife in the scene at start, each under
 * its own parent.
 */
#include "game/flow/MainMenuSoapAndKnife.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void MainMenuSoapAndKnife::Start() {
    // The knife is tried only after a soap was spawned, so a fault in the soap setup leaves both
    // out.
    if (!SpawnOne(Soaps, SoapParent, "Soaps")) return;
    SpawnOne(Knives, KnifeParent, "Knives");
}

// Returns true only once an instance has been made; listName serves just to name the list in the
// errors.
bool MainMenuSoapAndKnife::SpawnOne(const std::vector<engine::Ref<engine::GameObject>>& templates,
                                    const engine::Ref<engine::Transform>& parent, const char* listName) {
    if (templates.empty()) {
        engine::Log::Error("MainMenuSoapAndKnife on '{}': {} is empty", name(), listName);
        return false;
    }
    // The index is used unchecked below, so this relies on Range leaving out its upper bound:
    // three templates must give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(templates.size()));
    const engine::GameObject* chosen = templates[index].Get();
    // An empty slot ends the attempt; no other template is drawn in its place.
    if (!chosen) {
        engine::Log::Error("MainMenuSoapAndKnife on '{}': {}[{}] is not set", name(), listName, index);
        return false;
    }
    if (!parent) {
        engine::Log::Error("MainMenuSoapAndKnife on '{}': the parent for {} is not set", name(), listName);
        return false;
    }
    engine::Instantiate(*chosen, parent.Get(), false);
    return true;
}

void MainMenuSoapAndKnife::Describe(engine::TypeInfo<MainMenuSoapAndKnife>& type) {
    type.field("Soaps", &MainMenuSoapAndKnife::Soaps)
        .field("Knives", &MainMenuSoapAndKnife::Knives)
        .field("SoapParent", &MainMenuSoapAndKnife::SoapParent)
        .field("KnifeParent", &MainMenuSoapAndKnife::KnifeParent);
}

}  // namespace lather
