#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/tests/ShippedGame.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

namespace lather {

// A shipped scene of the making family on a fresh store, played through the pointer on the
// harness's 1080 x 1920 screen.
class ShippedMakingTest : public ::testing::Test {
protected:
    ShippedMakingTest() {
        installed = test::StartShippedGame(h);
        // The drags below are in pixels of a 1080 x 1920 screen, the canvas's own scale.
        h.SetScreen(1080, 1920);
    }
    ~ShippedMakingTest() override { engine::SetCurrentStore(nullptr); }

    // A drag of `frames` moves of (dx, dy) pixels from (x, y), then the lift.
    void Drag(float x, float y, float dx, float dy, int frames = 6) {
        h.Down(x, y);
        h.Step();
        for (int i = 0; i < frames; ++i) {
            x += dx;
            y += dy;
            h.Move(x, y);
            h.Step();
        }
        h.Up(x, y);
        h.Step();
    }

    static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); }

    bool InScene(const char* sceneName) const {
        return engine::SceneManager::GetActiveScene().name == sceneName;
    }

    void StartBot() {
        engine::GameObject* botObject = h.runtime().CreateObject("AutoplayBot");
        h.runtime().DontDestroyOnLoad(botObject);
        botObject->AddComponent<AutoplayBot>();
    }

    testkit::Harness h;
    bool installed = false;
};

}  // namespace lather
