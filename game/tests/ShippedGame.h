#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather::test {

// What the scene tests start from: the game's types, a fresh in-memory store, the shipped content with
// the generated assets, and a renderer; the hub at its first level with knife `knifeSelection` chosen
// (0 leaves the choice panel to open). False when the content could not be installed.
inline bool StartShippedGame(testkit::Harness& harness, int knifeSelection = 0) {
    RegisterGameTypes();
    engine::SetCurrentStore(engine::Store::InMemory());
    GameManager::sceneswitch = 0;
    GameManager::KnifeSelection = knifeSelection;
    const bool installed = testkit::UseContent(harness);
    engine::RenderSystem::Of(harness.runtime());
    return installed;
}

// An object by its path from the scene's top level ("Canvas/Panel/Button"), active or not.
inline engine::GameObject* FindPath(engine::Runtime& runtime, const std::string& path) {
    const std::size_t slash = path.find('/');
    engine::GameObject* top = runtime.Find(path.substr(0, slash));
    if (!top || slash == std::string::npos) return top;
    engine::Transform* found = top->transform().Find(path.substr(slash + 1));
    return found ? &found->gameObject() : nullptr;
}

// A finger press and release on the middle of an interface element, as a player taps it.
inline void TapMiddle(testkit::Harness& harness, const engine::GameObject& element) {
    const auto corners = element.GetComponent<engine::RectTransform>()->ScreenCorners();
    const engine::Vector2 centre = (corners[0] + corners[2]) * 0.5f;
    harness.Down(centre.x, centre.y);
    harness.Step();
    harness.Up(centre.x, centre.y);
    harness.Step();
}

}  // namespace lather::test
