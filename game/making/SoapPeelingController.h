#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace lather {

// Runs the peeling scene: picks the soap's texture (and, at the same place of its list, the inner
// material the soap puts on), slides a random soap in, owns the peeler the soap's layers carry in
// turn, and at the end plays the confetti, spins the soap and shows the finish panel.
class SoapPeelingController : public engine::Component {
public:
    static inline engine::Ref<SoapPeelingController> Instance;

    std::vector<engine::Ref<engine::GameObject>> Soaps;
    std::vector<engine::TexturePtr> SoapMatTexture;
    std::vector<engine::MaterialPtr> InnerSoapMats;
    // Shared by every soap's outside: its "_MainTex" is set here once the texture is drawn.
    engine::MaterialPtr SoapMat;
    engine::Ref<engine::GameObject> CurrentSoap;
    engine::Ref<engine::GameObject> Peeler;
    engine::Ref<engine::GameObject> FinishPanel;
    engine::Ref<engine::GameObject> Confetti;
    int randNumTex = 0;
    engine::Ref<engine::GameObject> SwipeIndication;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetLevelComplete();
    void NoThanks();

    static void Describe(engine::TypeInfo<SoapPeelingController>& type);

private:
    engine::Routine LevelComplete();
};

// The peeled soap on show: a little toward the camera, shrunk to 0.8, turning steadily about its z
// axis one loop after the other. Starting it again replaces the running show (the turn goes on from
// where the soap stands).
void ShowPeeledSoap(engine::GameObject& soap);

}  // namespace lather
