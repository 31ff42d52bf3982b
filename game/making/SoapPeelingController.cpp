/*
 * Sets up a random soap for peeling and runs the scene's ending. Start draws a texture, then a
 * soap template, and slides the new soap in. SetLevelComplete starts a coroutine that plays the
 * confetti, waits, and then swaps the peeling view for the finish panel with the soap turning.
 * CurrentSoap links the two halves: Start fills it and the ending reads it.
 */
#include "game/making/SoapPeelingController.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/SwipeHint.h"

namespace lather {

namespace {

constexpr float kSlideInSeconds = 1.0f;
constexpr float kShowZ = -0.027f;
constexpr float kShowScale = 0.8f;
constexpr float kShowSeconds = 0.5f;
constexpr float kTurnSeconds = 2.0f;

}  // namespace

void ShowPeeledSoap(engine::GameObject& soap) {
    engine::Transform& t = soap.transform();
    // Ends tweens still running on this transform, such as the slide-in or an earlier endless
    // turn, which would otherwise go on beside the new ones.
    engine::DOKill(t);
    engine::DOLocalMoveZ(t, kShowZ, kShowSeconds).SetEase(engine::Ease::Linear);
    // FastBeyond360 keeps 360 degrees as a full turn instead of the shortest way, which would be
    // no turn at all. Each loop adds to the last, and the linear ease avoids a change of speed
    // between loops: 360 degrees in 2 seconds is a steady 180 per second.
    engine::DOLocalRotate(t, {0, 0, 360}, kTurnSeconds, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
    // The scale is an end value, not a factor, so showing the soap twice still ends at 0.8 and not
    // at 0.64.
    engine::DOScale(t, kShowScale, kShowSeconds).SetEase(engine::Ease::Linear);
}

void SoapPeelingController::Awake() {
    if (!Instance) Instance = this;
}

void SoapPeelingController::Start() {
    if (SoapMatTexture.empty()) {
        engine::Log::Error(
            "SoapPeelingController on '{}': SoapMatTexture is empty, there is no texture to put on the soap",
            name());
        return;
    }
    // The upper bound is exclusive, so four textures give 0 to 3; the check above keeps an empty
    // list from being indexed. The index stays in a field because it also selects the entry of
    // InnerSoapMats.
    randNumTex = engine::Random::Range(0, static_cast<int>(SoapMatTexture.size()));
    if (SoapMat)
        SoapMat->SetTexture("_MainTex", SoapMatTexture[randNumTex]);
    else
        engine::Log::Error("SoapPeelingController on '{}': SoapMat is not set", name());

    if (Soaps.empty()) {
        engine::Log::Error("SoapPeelingController on '{}': Soaps is empty, there is no soap to peel", name());
        return;
    }
    // Drawn separately from the texture, so any soap shape can come with any texture.
    const int soap = engine::Random::Range(0, static_cast<int>(Soaps.size()));
    if (!Soaps[soap]) {
        engine::Log::Error("SoapPeelingController on '{}': Soaps has no template at {}", name(), soap);
        return;
    }
    CurrentSoap = engine::Instantiate(*Soaps[soap]);
    // Slides from the x the template was placed at to local x 0; y and z stay as the template has
    // them.
    engine::DOLocalMoveX(CurrentSoap->transform(), 0, kSlideInSeconds).SetEase(engine::Ease::Linear);

    if (engine::GameObject* hint = SwipeIndication.Get()) hint->SetActive(true);
}

void SoapPeelingController::Update() {
    HideSwipeHintOnDownwardDrag(SwipeIndication);
}

void SoapPeelingController::SetLevelComplete() {
    StartCoroutine(LevelComplete());
}

engine::Routine SoapPeelingController::LevelComplete() {
    using namespace std::chrono_literals;
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->confetti);
    if (engine::GameObject* confetti = Confetti.Get()) confetti->SetActive(true);
    // The objects below are looked up after the wait, because a pointer taken before it could
    // outlive its object during these three seconds.
    co_await engine::Delay{3000ms};

    if (engine::GameObject* panel = FinishPanel.Get())
        panel->SetActive(true);
    else
        engine::Log::Error("SoapPeelingController on '{}': FinishPanel is not set", name());
    // CurrentSoap is empty when Start stopped early on a missing texture or template; the finish
    // panel still opens then.
    if (engine::GameObject* soap = CurrentSoap.Get()) ShowPeeledSoap(*soap);
    // Its work done, the peeler is put away: left on the last layer it stands across the panel.
    if (engine::GameObject* peeler = Peeler.Get()) peeler->SetActive(false);
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get())
        topBar->MoveToUnknownLocation();
    else
        engine::Log::Error("SoapPeelingController on '{}': there is no top bar", name());
}

void SoapPeelingController::NoThanks() {
    engine::SceneManager::LoadScene("SoapCutting");
}

void SoapPeelingController::Describe(engine::TypeInfo<SoapPeelingController>& type) {
    type.field("Soaps", &SoapPeelingController::Soaps)
        .field("SoapMatTexture", &SoapPeelingController::SoapMatTexture)
        .field("InnerSoapMats", &SoapPeelingController::InnerSoapMats)
        .field("SoapMat", &SoapPeelingController::SoapMat)
        .field("Peeler", &SoapPeelingController::Peeler)
        .field("FinishPanel", &SoapPeelingController::FinishPanel)
        .field("Confetti", &SoapPeelingController::Confetti)
        .field("randNumTex", &SoapPeelingController::randNumTex)
        .field("SwipeIndication", &SoapPeelingController::SwipeIndication)
        .method("SetLevelComplete", &SoapPeelingController::SetLevelComplete)
        .method("NoThanks", &SoapPeelingController::NoThanks);
}

}  // namespace lather
