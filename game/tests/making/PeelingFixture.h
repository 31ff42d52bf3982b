#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../audio/SettingsFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/getTopBarInfo.h"
#include "game/making/AnimatorEvents.h"
#include "game/making/PeelingSoapController.h"
#include "game/making/SoapPeelingController.h"

namespace lather {

// The peeling scene over hand-made soaps: each layer an object with a peel clip of `clipSeconds`
// that raises Peelcomplete at its end, and a point that carries the peeler; the scene's controller
// with its textures and inner materials, the peeler, the panels and the top bar.
class PeelingTest : public ManagersTest {
protected:
    static constexpr float kClipSeconds = 1.0f;
    static constexpr float kPixelsPerFrame = 12.0f;

    void SetUp() override {
        h.runtime().RegisterScene("SoapPeeling", [] {});
        h.runtime().RegisterScene("SoapCutting", [this] { ++cuttingLoads; });
        h.runtime().SetBuildList({"SoapPeeling", "SoapCutting"});
        ASSERT_TRUE(h.runtime().LoadSceneNow("SoapPeeling"));
        MakeManagers();
        sound->Peeling = engine::AudioClip::Create("Peeling", std::vector<std::int16_t>(300, 0), 1, 1000);
        sound->confetti = engine::AudioClip::Create("confetti", std::vector<std::int16_t>(300, 0), 1, 1000);
    }

    // A soap template: a body with two material slots and `layers` layers, peeled in order.
    engine::GameObject* MakeSoap(int layers, const std::string& soapName = "Soap") {
        engine::GameObject* soap = h.runtime().CreateTemplate(soapName);
        soap->transform().SetPosition({-5, 0, 0});
        engine::GameObject* body = engine::CreateObject("Body", &soap->transform());
        auto* renderer = body->AddComponent<engine::MeshRenderer>();
        renderer->sharedMaterials = {surface, std::make_shared<engine::Material>("DefaultInside")};
        auto* peeling = soap->AddComponent<PeelingSoapController>();
        peeling->soapMeshRenderer = renderer;
        peeling->PeelerValues = {0, 0.05f, 0.1f};
        peeling->SliceMoveVal = 6;
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Peel";
        clip->length = kClipSeconds;
        clip->events.push_back({kClipSeconds, "Peelcomplete", {}});
        for (int i = 0; i < layers; ++i) {
            engine::GameObject* layer = engine::CreateObject("Layer" + std::to_string(i), &soap->transform());
            layer->transform().SetLocalPosition({0, 0.5f + 0.1f * static_cast<float>(layers - i), 0});
            auto* animator = layer->AddComponent<engine::Animator>();
            animator->states = {{"Peel", clip, 1}};
            animator->SetEnabled(false);
            layer->AddComponent<AnimatorEvents>();
            engine::GameObject* point = engine::CreateObject("PeelPoint", &layer->transform());
            peeling->Slice.push_back(layer);
            peeling->PeelSlice.push_back(point);
        }
        return soap;
    }

    // The scene's controller over `soaps`, with `textures` textures and as many inner materials.
    SoapPeelingController* MakeScene(std::vector<engine::GameObject*> soaps, int textures = 4) {
        engine::GameObject* o = engine::CreateObject("GameController");
        controller = o->AddComponent<SoapPeelingController>();
        for (engine::GameObject* soap : soaps) controller->Soaps.push_back(soap);
        for (int i = 0; i < textures; ++i) {
            auto texture = std::make_shared<engine::Texture>();
            texture->name = "swirl" + std::to_string(i);
            controller->SoapMatTexture.push_back(texture);
            controller->InnerSoapMats.push_back(
                std::make_shared<engine::Material>("inside" + std::to_string(i)));
        }
        controller->SoapMat = surface;
        peeler = engine::CreateObject("Peeler");
        controller->Peeler = peeler;
        auto hidden = [](const char* objectName) {
            engine::GameObject* hiddenObject = engine::CreateObject(objectName);
            hiddenObject->SetActive(false);
            return hiddenObject;
        };
        controller->FinishPanel = hidden("FinishPanel");
        controller->Confetti = hidden("Confetti");
        controller->SwipeIndication = hidden("SwipeHint");
        engine::GameObject* bar = engine::CreateObject("TopBar");
        topBar = bar->AddComponent<getTopBarInfo>();
        topBar->Coins = engine::CreateObject("Coins", &bar->transform())->AddComponent<engine::Text>();
        topBar->level = engine::CreateObject("Level", &bar->transform())->AddComponent<engine::Text>();
        return controller;
    }

    // A one-layer-at-a-time soap of `layers` layers in a ready scene, its first layer waiting.
    PeelingSoapController* StartWith(int layers) {
        MakeScene({MakeSoap(layers)});
        h.Step(2);
        return PeelingSoapController::Instance.Get();
    }

    // A button-like element over the left half of the screen.
    void MakeInterfaceOverLeftHalf() {
        engine::GameObject* canvas = engine::CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        engine::GameObject* blocker = engine::CreateObject("Blocker", &canvas->transform());
        blocker->AddComponent<engine::RectTransform>()->StretchTo({0, 0}, {0.5f, 1});
        blocker->AddComponent<engine::Image>();
    }

    // Pointer positions: the right half is free, the left half is under the interface (when made).
    float FreeX() const { return engine::Screen::width() * 0.75f; }
    float UnderInterfaceX() const { return engine::Screen::width() * 0.25f; }

    // The finger goes down at (x, y); the frame it arrives in is stepped.
    void Press(float x, float y = 1200) {
        h.Down(x, y);
        h.Step();
        fingerX = x;
        fingerY = y;
    }
    // Moves the held finger by (dx, dy) pixels each frame for `frames` frames.
    void Drag(int frames, float dx, float dy) {
        for (int i = 0; i < frames; ++i) {
            fingerX += dx;
            fingerY += dy;
            h.Move(fingerX, fingerY);
            h.Step();
        }
    }
    void Release() {
        h.Up(fingerX, fingerY);
        h.Step();
    }
    // Drags down, in strokes, until the current layer's clip has raised Peelcomplete; the finger is
    // lifted in the frame after.
    void PeelCurrentLayer(PeelingSoapController* soap) {
        const int layer = soap->layerIndex();
        for (int stroke = 0; stroke < 10 && !soap->sliceComplete(); ++stroke) {
            Press(FreeX(), 1500);
            for (int i = 0; i < 40 && !soap->sliceComplete(); ++i) Drag(1, 0, -kPixelsPerFrame);
            Release();
        }
        ASSERT_TRUE(soap->sliceComplete() || soap->maxReached()) << "layer " << layer << " was not peeled";
    }

    engine::MaterialPtr surface = std::make_shared<engine::Material>("SoapSurface");
    SoapPeelingController* controller = nullptr;
    engine::GameObject* peeler = nullptr;
    getTopBarInfo* topBar = nullptr;
    int cuttingLoads = 0;
    float fingerX = 0, fingerY = 0;
};

}  // namespace lather
