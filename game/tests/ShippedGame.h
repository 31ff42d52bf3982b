#pragma once

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"

namespace lather::test {

// What the scene tests start from: the game's types, a fresh in-memory store, the shipped content with
// the generated assets, and a renderer; the hub at its first level with knife `knifeSelection` chosen
// (0 leaves the choice panel to open). False when the content could not be installed.
inline bool StartShippedGame(engine::Runtime& runtime, int knifeSelection = 0) {
    RegisterGameTypes();
    engine::SetCurrentStore(engine::Store::InMemory());
    GameManager::sceneswitch = 0;
    GameManager::KnifeSelection = knifeSelection;
    engine::ContentLibrary& content = runtime.Service<engine::ContentLibrary>();
    content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
    const bool installed = content.Install(runtime);
    engine::RenderSystem::Of(runtime);
    return installed;
}

}  // namespace lather::test
