#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {
namespace {

class SdlHaptics : public Haptics {
public:
    SdlHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
        initialised_ = true;
        if (SDL_NumHaptics() <= 0) return;
        device_ = SDL_HapticOpen(0);
        if (device_ && SDL_HapticRumbleInit(device_) != 0) {
            SDL_HapticClose(device_);
            device_ = nullptr;
        }
        if (device_) Log::Info("Haptics: rumble on {}", SDL_HapticName(0) ? SDL_HapticName(0) : "device 0");
    }
    ~SdlHaptics() override {
        if (device_) SDL_HapticClose(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    void Pulse() override {
        // Medium strength, about as long as a phone's "medium impact".
        if (device_) SDL_HapticRumblePlay(device_, 0.5f, 40);
#ifdef __EMSCRIPTEN__
        // SDL has no haptics in a browser; the page's vibration does it where the browser has one
        // (links need nothing: SDL_OpenURL opens a new tab there).
        else emscripten_vibrate(40);
#endif
    }

private:
    bool initialised_ = false;
    SDL_Haptic* device_ = nullptr;
};

class SdlLinkOpener : public LinkOpener {
public:
    bool Open(const std::string& address) override {
        if (SDL_OpenURL(address.c_str()) != 0) {
            Log::Warning("SDL_OpenURL failed: {}", SDL_GetError());
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Haptics> MakeSdlHaptics() { return std::make_unique<SdlHaptics>(); }
std::unique_ptr<LinkOpener> MakeSdlLinkOpener() { return std::make_unique<SdlLinkOpener>(); }

}  // namespace engine
