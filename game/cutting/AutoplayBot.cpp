#include "game/cutting/AutoplayBot.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/cutting/Cutter.h"
#include "game/cutting/KnifeControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lather {

namespace {

// Knife motion per pixel is damped like this in the knife's own rule.
constexpr float kKnifeDamping = 0.3f;

engine::GameObject* ShownObject(const char* objectName) {
    engine::GameObject* o = engine::Runtime::Current().Find(objectName);
    return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

void AutoplayBot::Update() {
    engine::Input& input = engine::Runtime::Current().input();
    // One scripted pointer change a frame, seen by the game in the next frame.
    if (!script_.empty()) {
        input.Queue(script_.front());
        script_.pop_front();
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }

    if (PressIfShown("ClaimButton")) return;
    if (engine::GameObject* panel = ShownObject("KnifeSelectionPanel")) {
        (void)panel;
        if (!knifeChosen_ && PressIfShown("Knife0")) {
            knifeChosen_ = true;
            return;
        }
        if (PressIfShown("Close")) return;
    }
    if (ShownObject("FinishPanel")) {
        finishShownFor_ += engine::Time::deltaTime();
        if (finishShownFor_ >= finishPanelWait && PressFinishPanelControl()) finishShownFor_ = 0;
        return;
    }
    finishShownFor_ = 0;
    PlanSweep();
}

bool AutoplayBot::PressIfShown(const char* objectName) {
    engine::GameObject* button = ShownObject(objectName);
    if (!button || !button->GetComponent<engine::Button>()) return false;
    Press(*button);
    return true;
}

bool AutoplayBot::PressFinishPanelControl() { return PressIfShown("NoThanks") || PressIfShown("NextButton"); }

void AutoplayBot::Press(engine::GameObject& button) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return;
    engine::Vector2 centre{0};
    for (const engine::Vector2& corner : rect->ScreenCorners()) centre += corner * 0.25f;
    script_.push_back({engine::PointerEvent::Type::Down, centre});
    script_.push_back({engine::PointerEvent::Type::Up, centre});
    ++presses_;
}

bool AutoplayBot::PlanSweep() {
    KnifeControl* knife = engine::FindObjectOfType<KnifeControl>();
    Cutter* cutter = engine::FindObjectOfType<Cutter>();
    if (!knife || !cutter || !knife->isActive() || knife->moveSpeedCoef == 0 || knife->moveSpeedCoefZ == 0) return false;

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
    script_.push_back({engine::PointerEvent::Type::Down, pointer});
    // Sideways to the lane: no vertical motion, so the knife stays upright and cuts on the way.
    const int sideFrames = 6;
    const float sidePixels = (laneX - home.x) * pixelsPerUnitX;
    for (int i = 0; i < sideFrames; ++i) {
        pointer.x += sidePixels / sideFrames;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    // Down the screen: the knife comes toward the camera through the whole block.
    const float endZ = block.min().z - 0.6f;
    const int downFrames = std::max(1, static_cast<int>(std::ceil((home.z - endZ) / sweepStep)));
    for (int i = 0; i < downFrames; ++i) {
        pointer.y -= sweepStep * pixelsPerUnitZ;
        script_.push_back({engine::PointerEvent::Type::Move, pointer});
    }
    script_.push_back({engine::PointerEvent::Type::Up, pointer});
    waitFrames_ = pauseFrames;
    ++sweeps_;
    return true;
}

}  // namespace lather
