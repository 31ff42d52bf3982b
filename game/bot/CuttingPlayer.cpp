#include "game/bot/CuttingPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/bot/AutoplayBot.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/KnifeControl.h"

namespace lather {

namespace {

// Knife motion per pixel is damped like this in the knife's own rule.
constexpr float kKnifeDamping = 0.3f;

}  // namespace

bool CuttingPlayer::Play(const AutoplayBot& bot, BotFinger& finger) {
    KnifeControl* knife = engine::FindObjectOfType<KnifeControl>();
    Cutter* cutter = engine::FindObjectOfType<Cutter>();
    if (!knife || !cutter || !knife->isActive() || knife->moveSpeedCoef == 0 || knife->moveSpeedCoefZ == 0)
        return false;

    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float pixelsPerUnitX = width / (kKnifeDamping * knife->moveSpeedCoef);
    const float pixelsPerUnitZ = height / (kKnifeDamping * knife->moveSpeedCoefZ);
    const engine::Bounds block = cutter->startBounds();

    // One lane down the middle of each column of the grid, in turn.
    std::vector<float> edges{block.min().x};
    for (const cPlane& plane : cutter->columnPlanes()) edges.push_back(plane.position.x);
    edges.push_back(block.max().x);
    const int laneCount = static_cast<int>(edges.size()) - 1;
    const int lane = lane_ % laneCount;
    const float laneX = (edges[lane] + edges[lane + 1]) * 0.5f;
    ++lane_;

    const engine::Vector3 home = knife->home();
    engine::Vector2 pointer{width * 0.5f, height * 0.8f};
    finger.Queue(engine::PointerEvent::Type::Down, pointer);
    // Sideways to the lane: no vertical motion, so the knife stays upright and cuts on the way.
    const int sideFrames = 6;
    const float sidePixels = (laneX - home.x) * pixelsPerUnitX;
    for (int i = 0; i < sideFrames; ++i) {
        pointer.x += sidePixels / sideFrames;
        finger.Queue(engine::PointerEvent::Type::Move, pointer);
    }
    // Down the screen: the knife comes toward the camera through the whole block.
    const float endZ = block.min().z - 0.6f;
    const int downFrames = std::max(1, static_cast<int>(std::ceil((home.z - endZ) / bot.sweepStep)));
    for (int i = 0; i < downFrames; ++i) {
        pointer.y -= bot.sweepStep * pixelsPerUnitZ;
        finger.Queue(engine::PointerEvent::Type::Move, pointer);
    }
    finger.Queue(engine::PointerEvent::Type::Up, pointer);
    finger.PauseFor(bot.pauseFrames);
    ++sweeps_;
    return true;
}

}  // namespace lather
