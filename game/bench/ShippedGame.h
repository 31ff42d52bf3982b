#pragma once

#include <cstdint>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather::bench {

// A fresh game on the shipped content, as the lather program makes it, with an in-memory store and
// the log off; `ready` once the content has installed.
struct ShippedGame {
    testkit::Harness h;
    bool ready = false;

    explicit ShippedGame(std::uint64_t seed) {
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        GameManager::sceneswitch = 0;
        GameManager::KnifeSelection = 1;
        engine::Log::SetLevel(engine::LogLevel::Off);
        InstallGame(h.runtime());
        engine::ContentLibrary& content = h.runtime().Service<engine::ContentLibrary>();
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
        ready = content.Install(h.runtime());
        engine::RenderSystem::Of(h.runtime());
        engine::Random::Seed(seed);
    }
    ~ShippedGame() {
        engine::Log::SetLevel(engine::LogLevel::Info);
        engine::SetCurrentStore(nullptr);
    }
};

}  // namespace lather::bench
