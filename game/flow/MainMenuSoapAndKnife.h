#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// Decorates the main menu with a random soap and a random knife.
class MainMenuSoapAndKnife : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Soaps;
    std::vector<engine::Ref<engine::GameObject>> Knives;
    engine::Ref<engine::Transform> SoapParent;
    engine::Ref<engine::Transform> KnifeParent;

    void Start() override;

    static void Describe(engine::TypeInfo<MainMenuSoapAndKnife>& type);

private:
    // False (with an error) when the list is empty or the chosen template or the parent is missing.
    bool SpawnOne(const std::vector<engine::Ref<engine::GameObject>>& templates,
                  const engine::Ref<engine::Transform>& parent, const char* listName);
};

}  // namespace lather
