/*
 * Picks one picture from BG at start and puts it on the panel; with no pictures or no panel it
 * logs an error and changes nothing on screen.
 */
#include "game/audio/BackgroundChanger.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void BackgroundChanger::Start() {
    if (BG.empty()) {
        engine::Log::Error("BackgroundChanger on '{}': BG has no pictures", name());
        return;
    }
    // Used as an index below, so with three pictures it must be 0, 1 or 2.
    GetRandomBG = engine::Random::Range(0, static_cast<int>(BG.size()));
    engine::Image* panel = BgPanel.Get();
    if (!panel) {
        engine::Log::Error("BackgroundChanger on '{}': BgPanel is not set", name());
        return;
    }
    panel->sprite = BG[GetRandomBG];
}

void BackgroundChanger::Describe(engine::TypeInfo<BackgroundChanger>& type) {
    type.field("BG", &BackgroundChanger::BG)
        .field("BgPanel", &BackgroundChanger::BgPanel)
        .field("GetRandomBG", &BackgroundChanger::GetRandomBG);
}

}  // namespace lather
