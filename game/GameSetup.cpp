#include "game/GameSetup.h"

#include "engine/core/Runtime.h"
#include "game/demo/UIDemo.h"

namespace lather {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

void InstallGame(engine::Runtime& runtime) {
    // The start-up scene comes first in the build list; the entry scenes fill it in.
    runtime.SetBuildList({"Startup"});
    runtime.RegisterScene("Startup", [] {
        engine::GameObject* camera = engine::CreateObject("Main Camera");
        camera->SetTag("MainCamera");
    });
    RegisterUIDemo(runtime);
}

}  // namespace lather
