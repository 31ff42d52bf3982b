#include "game/GameSetup.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/BackgroundChanger.h"
#include "game/audio/GDPR.h"
#include "game/audio/GameLinks.h"
#include "game/audio/Privacy.h"
#include "game/audio/SafeArea.h"
#include "game/audio/SettingController.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundsButton.h"
#include "game/audio/SoundsManager.h"
#include "game/audio/VibrationManager.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/LoadingCanvas.h"
#include "game/flow/MainMenuSoapAndKnife.h"
#include "game/flow/UIManager.h"
#include "game/demo/RenderDemo.h"

namespace lather {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = engine::TypeRegistry::Get();
    r.Register<SoundManager>("SoundManager");
    r.Register<SoundsManager>("SoundsManager");
    r.Register<SoundsButton>("SoundsButton");
    r.Register<VibrationManager>("VibrationManager");
    r.Register<SettingController>("SettingController");
    r.Register<GameLinks>("GameLinks");
    r.Register<Privacy>("Privacy");
    r.Register<GDPR>("GDPR");
    r.Register<SafeArea>("SafeArea");
    r.Register<BackgroundChanger>("BackgroundChanger");
    r.Register<getTopBarInfo>("getTopBarInfo");
    r.Register<UIManager>("UIManager");
    r.Register<LoadingCanvas>("LoadingCanvas");
    r.Register<MainMenuSoapAndKnife>("MainMenuSoapAndKnife");
}

void InstallGame(engine::Runtime& runtime) {
    // The start-up scene comes first in the build list; the entry scenes fill it in.
    runtime.SetBuildList({"Startup"});
    runtime.RegisterScene("Startup", [] {
        engine::GameObject* camera = engine::CreateObject("Main Camera");
        camera->SetTag("MainCamera");
    });
    RegisterRenderDemo(runtime);
}

}  // namespace lather
