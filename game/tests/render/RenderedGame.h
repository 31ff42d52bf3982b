#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/PngFile.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/cutting/GameManager.h"
#include "testkit/Content.h"
#include "testkit/VirtualDisplay.h"

namespace lather::test {

// The shipped game in a real 360 x 640 window on a private X server (one for the whole suite), a
// fresh store, fixed 1/60 s frames; the cutting scene's knife choice stays closed.
class RenderedGameTest : public ::testing::Test {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 640;

protected:
    static void SetUpTestSuite() { display() = new testkit::VirtualDisplay(kWidth, kHeight); }
    static void TearDownTestSuite() {
        delete display();
        display() = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(display()->ok()) << display()->error();
        engine::RegisterEngineTypes();
        RegisterGameTypes();
        engine::SetCurrentStore(engine::Store::InMemory());
        GameManager::sceneswitch = 0;
        GameManager::KnifeSelection = 1;  // the choice panel stays closed
        engine::ContentLibrary& content = runtime.Service<engine::ContentLibrary>();
        content.Configure(testkit::ShippedContentDir(), {testkit::GeneratedAssetsDir()});
        ASSERT_TRUE(content.Install(runtime));
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.resizable = false;
        options.fixedDeltaTime = 1.0f / 60.0f;
        options.frameSamples = 1;
        std::string error;
        platform = engine::DesktopPlatform::Create(runtime, options, error);
        ASSERT_TRUE(platform) << error;
    }
    void TearDown() override {
        platform.reset();
        engine::SetCurrentStore(nullptr);
    }

    void Render(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(platform->PumpEvents(runtime, runtime.input()));
            runtime.Frame(platform->NextDeltaTime());
            platform->Present();
        }
    }

    // The last rendered frame, also left as `<prefix>-<name>.png` in the test's temporary folder.
    engine::TexturePtr Screenshot(const std::string& prefix, const std::string& name) {
        const std::string path = ::testing::TempDir() + prefix + "-" + name + ".png";
        EXPECT_TRUE(platform->SaveScreenshot(path));
        std::string error;
        engine::TexturePtr shot = engine::ReadPng(path, &error);
        EXPECT_TRUE(shot) << error;  // the file stays, to be looked at
        return shot;
    }

    engine::LogCapture log;
    engine::Runtime runtime;
    std::unique_ptr<engine::DesktopPlatform> platform;

private:
    static testkit::VirtualDisplay*& display() {
        static testkit::VirtualDisplay* shared = nullptr;
        return shared;
    }
};

}  // namespace lather::test
