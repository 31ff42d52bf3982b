// The cutting scene as the player sees it, rendered in a real window on a private X server: each
// knife shows as a knife through a swipe, the lit soap never burns out to white, and what rests on
// the ground in each scene shades it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/Store.h"
#include "game/GameSetup.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/GameManager.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/tests/render/RenderedGame.h"
#include "testkit/Content.h"
#include "testkit/VirtualDisplay.h"

namespace lather {
namespace {

const engine::Color kKey{1, 0, 1, 1};

class CuttingPictureTest : public test::RenderedGameTest {
protected:
    engine::TexturePtr Screenshot(const std::string& name) {
        return RenderedGameTest::Screenshot("cutting-picture", name);
    }

    // Draws every renderer under `root` (but not under `except`) in the flat key colour.
    static void PaintKey(engine::GameObject& root, const engine::GameObject* except = nullptr) {
        auto key = std::make_shared<engine::Material>("Key", "Unlit");
        key->SetColor(kKey);
        for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
            if (except && r->transform().IsChildOf(except->transform())) continue;
            for (engine::MaterialPtr& m : r->sharedMaterials) m = key;
        }
    }

    static bool IsKey(const engine::Color& c) { return c.r > 0.97f && c.g < 0.03f && c.b > 0.97f; }
};

// Each knife at a moment of its second sweep, when the blade is in the soap.
TEST_F(CuttingPictureTest, EveryKnifeCoversAFairShareOfTheFrameDuringASwipe) {
    // Drawn edge-on along the swipe, the knives covered 0.05% to 0.3% of this frame at this moment.
    constexpr float kLeastShare = 0.012f;
    for (int knife = 0; knife < 6; ++knife) {
        SCOPED_TRACE("knife " + std::to_string(knife));
        engine::Prefs().SetInt("Knife", knife);
        engine::Random::Seed(3);
        ASSERT_TRUE(runtime.LoadSceneNow("SoapCutting"));
        AutoplayBot* bot = runtime.CreateObject("AutoplayBot")->AddComponent<AutoplayBot>();
        for (int i = 0; i < 600 && bot->sweeps() < 2; ++i) Render();
        ASSERT_GE(bot->sweeps(), 2);
        Render(18);  // into the sweep: sideways to the lane, then a good way down
        auto* scene = engine::FindObjectOfType<SoapCuttingController>();
        ASSERT_TRUE(scene && scene->InstantiatedCurrentKnife);
        PaintKey(*scene->InstantiatedCurrentKnife);
        Render();
        engine::TexturePtr shot = Screenshot("knife-" + std::to_string(knife));
        ASSERT_TRUE(shot);
        int covered = 0;
        for (int y = 0; y < shot->height; ++y) {
            for (int x = 0; x < shot->width; ++x) covered += IsKey(shot->GetPixel(x, y)) ? 1 : 0;
        }
        const float share = static_cast<float>(covered) / static_cast<float>(shot->width * shot->height);
        EXPECT_GE(share, kLeastShare) << "the knife covers " << share * 100 << "% of the frame";
    }
}

// The intact block under the scene's light: where the soap is drawn, no pixel is burnt to white.
TEST_F(CuttingPictureTest, NoPixelOfTheLitSoapIsClippedWhite) {
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        ASSERT_TRUE(runtime.LoadSceneNow("SoapCutting"));
        Render(20);
        engine::TexturePtr lit = Screenshot("lit-" + std::to_string(seed));
        auto* scene = engine::FindObjectOfType<SoapCuttingController>();
        ASSERT_TRUE(scene && scene->CurrentSoap);
        if (scene->InstantiatedCurrentKnife) scene->InstantiatedCurrentKnife->SetActive(false);
        PaintKey(*scene->CurrentSoap, scene->CurrentGiftItem.Get());
        Render();
        engine::TexturePtr mask = Screenshot("mask-" + std::to_string(seed));
        ASSERT_TRUE(lit && mask);
        int soap = 0, clipped = 0;
        for (int y = 0; y < mask->height; ++y) {
            for (int x = 0; x < mask->width; ++x) {
                if (!IsKey(mask->GetPixel(x, y))) continue;
                ++soap;
                const engine::Color c = lit->GetPixel(x, y);
                clipped += c.r > 0.995f && c.g > 0.995f && c.b > 0.995f ? 1 : 0;
            }
        }
        EXPECT_GT(soap, kWidth * kHeight / 20) << "the block should fill a good part of the frame";
        EXPECT_EQ(clipped, 0) << clipped << " of " << soap << " soap pixels are pure white";
    }
}

// The soap (or the mold it sets in) rests on something in every scene: with the scene's contact
// shadows off, the ground around it lightens. Frozen in time, so only the shadows differ.
TEST_F(CuttingPictureTest, WhatRestsOnTheGroundShadesIt) {
    struct ShadowCase {
        const char* scene;
        int frames;     // until the soap or the mold is in place
        bool autoplay;  // the mold is the player's choice: the bot makes it
    } cases[] = {
        {"SoapCutting", 20, false}, {"Bonuslevel", 20, false},  {"SoapPeeling", 60, false},
        {"SoapMaking", 240, true},  {"SoapFilling", 240, true},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::Random::Seed(1);
        engine::GameObject* bot = nullptr;
        if (c.autoplay) {
            bot = runtime.CreateObject("AutoplayBot");
            bot->AddComponent<AutoplayBot>();
            runtime.DontDestroyOnLoad(bot);
        }
        ASSERT_TRUE(runtime.LoadSceneNow(c.scene));
        Render(c.frames);
        if (bot) bot->SetActive(false);
        engine::Time::SetTimeScale(0);
        Render();
        engine::TexturePtr shaded = Screenshot(std::string("shaded-") + c.scene);
        auto* sun = engine::FindObjectOfType<engine::Light>();
        ASSERT_TRUE(sun);
        sun->shadowStrength = 0;
        Render();
        engine::TexturePtr unshaded = Screenshot(std::string("unshaded-") + c.scene);
        engine::Time::SetTimeScale(1);
        if (bot) engine::Destroy(bot);
        ASSERT_TRUE(shaded && unshaded);
        int lighter = 0, darker = 0;
        for (int y = 0; y < shaded->height; ++y) {
            for (int x = 0; x < shaded->width; ++x) {
                const engine::Color a = shaded->GetPixel(x, y), b = unshaded->GetPixel(x, y);
                const float change = (b.r + b.g + b.b - a.r - a.g - a.b) / 3;
                lighter += change > 0.03f ? 1 : 0;
                darker += change < -0.03f ? 1 : 0;
            }
        }
        EXPECT_GT(lighter, kWidth * kHeight / 200) << "too few pixels of ground are in shadow";
        EXPECT_LE(darker, lighter / 10) << "the frame changed for another reason than the shadows";
    }
}

}  // namespace
}  // namespace lather
