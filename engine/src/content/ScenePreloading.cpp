/*
 * Enabling this starts preloading; enabling it again plans only scenes not yet planned.
 */
#include "engine/content/ScenePreloading.h"

#include "engine/content/ScenePreloader.h"
#include "engine/core/Runtime.h"

namespace engine {

void ScenePreloading::OnEnable() {
    ScenePreloader::Of(Runtime::Current()).Start();
}

}  // namespace engine
