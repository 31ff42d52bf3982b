/*
 * Feeds the game scripted pointer events in place of a real window's input, and always tells the
 * caller to keep going.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

bool HeadlessPlatform::PumpEvents(Runtime& runtime, Input& input) {
    // With frameCount at 0, this queues the events scripted for frame 1.
    const std::int64_t frame = runtime.clock().frameCount + 1;
    if (const auto* events = script_.EventsFor(frame)) {
        for (const PointerEvent& e : *events) input.Queue(e);
    }
    return true;
}

bool HeadlessPlatform::SaveScreenshot(const std::string& path) {
    Log::Warning("No screenshot written to {}: a headless run renders nothing", path);
    return false;
}

}  // namespace engine
