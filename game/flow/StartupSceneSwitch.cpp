/*
 * Waits in a coroutine begun by Start, then either loads the next scene or logs a warning and
 * stays.
 */
#include "game/flow/StartupSceneSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace lather {

void StartupSceneSwitch::Start() { StartCoroutine(SwitchLater()); }

engine::Routine StartupSceneSwitch::SwitchLater() {
    co_await engine::WaitSeconds{delaySeconds};
    // Build indices start at 0, so index 1 exists only when the count is at least 2.
    if (engine::SceneManager::sceneCountInBuildSettings() > 1) engine::SceneManager::LoadScene(1);
    else engine::Log::Warning("StartupSceneSwitch: the build has no scene after the start-up scene");
}

}  // namespace lather
