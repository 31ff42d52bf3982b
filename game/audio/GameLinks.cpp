/*
 * Opens the game's outside addresses through the device's link service. The three static openers
 * pass a label and a lambda to Open, which pulses, looks up the instance claimed in Awake, and
 * only then builds the address from its fields. Awake must therefore have run before a link can
 * open.
 */
#include "game/audio/GameLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/DeviceServices.h"
#include "game/audio/VibrationManager.h"

namespace lather {
namespace {

void VibrateOnce() {
    if (VibrationManager* vibration = VibrationManager::instance.Get())
        vibration->Vibrate();
    else
        engine::Log::Error("No VibrationManager in the game: the link opens without a pulse");
}

template <typename AddressOf>
void Open(const char* what, AddressOf addressOf) {
    // The pulse comes before the lookup, so a press with no GameLinks still pulses and then ends
    // in the error below.
    VibrateOnce();
    GameLinks* links = GameLinks::Instance.Get();
    if (!links) {
        engine::Log::Error("No GameLinks in the game: cannot open the {}", what);
        return;
    }
    engine::DeviceServices::Current().OpenLink(addressOf(*links));
}

}  // namespace

void GameLinks::Awake() {
    // The first to wake keeps Instance; a later copy destroys its own object, so the addresses of
    // the first stay in use.
    if (!Instance) {
        Instance = this;
    } else if (Instance.Get() != this) {
        engine::Destroy(&gameObject());
    }
    engine::DontDestroyOnLoad(&gameObject());
}

void GameLinks::OpenPrivacyPolicy() {
    Open("privacy policy", [](const GameLinks& l) { return l.privacyPolicyUrl; });
}
void GameLinks::OpenRate() {
    Open("rating page", [](const GameLinks& l) { return l.RateAddress(); });
}
void GameLinks::OpenMoreGames() {
    Open("publisher's games", [](const GameLinks& l) { return l.MoreGamesAddress(); });
}

void GameLinks::Describe(engine::TypeInfo<GameLinks>& type) {
    type.field("privacyPolicyUrl", &GameLinks::privacyPolicyUrl)
        .field("applicationId", &GameLinks::applicationId)
        .field("publisherName", &GameLinks::publisherName);
}

}  // namespace lather
