#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The outside addresses of the game, set once in the start-up scene: the privacy page, the
// application's store identifier and the publisher's store name. Survives scene loads.
class GameLinks : public engine::Component {
public:
    static inline engine::Ref<GameLinks> Instance;

    std::string privacyPolicyUrl;
    std::string applicationId;
    std::string publisherName;

    void Awake() override;

    std::string RateAddress() const { return "market://details?id=" + applicationId; }
    std::string MoreGamesAddress() const { return "market://search?q=pub:" + publisherName; }

    // Opens one of them after a haptic pulse; a missing GameLinks is a configuration error.
    static void OpenPrivacyPolicy();
    static void OpenRate();
    static void OpenMoreGames();

    static void Describe(engine::TypeInfo<GameLinks>& type);
};

}  // namespace lather
