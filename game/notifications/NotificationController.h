#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "game/notifications/GameInfo.h"

namespace lather {

// Replaces the pending reminder each time its scene starts: every earlier notification of the app
// is cancelled and one reminder with a random text from `gameInfo` is scheduled, first after
// `hours` and `minutes` and then again at that interval.
class NotificationController : public engine::Component {
public:
    static constexpr int ThresholdMinutes = 1;
    static constexpr int ThresholdHours = 1;

    void Start() override;

    static void Describe(engine::TypeInfo<NotificationController>& type);

private:
    void SendRepeatNotification();

    std::vector<GameInfo> gameInfo;
    int hours = 0;
    int minutes = 0;
};

}  // namespace lather
