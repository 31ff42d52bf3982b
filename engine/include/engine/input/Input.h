#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// One change of the primary pointer (the finger, or the mouse acting as one), in pixels with the
// origin at the bottom-left of the screen, y up.
struct PointerEvent {
    enum class Type { Down, Move, Up } type = Type::Move;
    Vector2 position{0};
};

// A scripted pointer: events keyed by the frame they arrive in, as read from an --input file.
class PointerScript {
public:
    void Add(std::int64_t frame, PointerEvent event) { events_[frame].push_back(event); }
    const std::vector<PointerEvent>* EventsFor(std::int64_t frame) const;
    std::int64_t LastFrame() const { return events_.empty() ? -1 : events_.rbegin()->first; }
    bool empty() const { return events_.empty(); }

    // One JSON object a line: {"frame": 12, "down": [x, y]} (or "move", "up"). Returns false
    // and a message naming the line when the text is not in that form.
    static bool Parse(const std::string& text, PointerScript& out, std::string& error);
    static std::string FormatLine(std::int64_t frame, const PointerEvent& event);

private:
    std::map<std::int64_t, std::vector<PointerEvent>> events_;
};

// The pointer state of the current frame. Fed by the platform (or a script) before the frame.
class Input {
public:
    // The game's queries, on the current runtime's input.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector3 mousePosition();
    // "Mouse X" / "Mouse Y": this frame's pointer movement (0 on the frame the pointer goes down).
    static float GetAxis(const std::string& axis);
    static float GetAxisRaw(const std::string& axis) { return GetAxis(axis); }

    // Feeding.
    void Queue(const PointerEvent& event) { queued_.push_back(event); }
    // Applies the queued events as this frame's input.
    void BeginFrame(std::int64_t frame);
    void SetRecorder(std::function<void(std::int64_t, const PointerEvent&)> recorder) {
        recorder_ = std::move(recorder);
    }

    bool pressedThisFrame() const { return pressed_; }
    bool held() const { return held_; }
    bool releasedThisFrame() const { return released_; }
    Vector2 position() const { return position_; }
    Vector2 delta() const { return delta_; }

    // Screen: a desktop window's default size, which a headless run takes too unless told otherwise.
    static constexpr int kDefaultScreenWidth = 720;
    static constexpr int kDefaultScreenHeight = 1280;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    Rect safeArea{0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
    // A screen of `width` x `height` pixels whose safe area is all of it.
    void SetScreen(int width, int height);
    // Pixels of pointer movement per unit of "Mouse X" / "Mouse Y".
    static constexpr float kAxisPixelsPerUnit = 10.0f;

private:
    std::vector<PointerEvent> queued_;
    std::function<void(std::int64_t, const PointerEvent&)> recorder_;
    bool pressed_ = false, held_ = false, released_ = false;
    Vector2 position_{0};
    Vector2 delta_{0};
};

namespace Screen {
int width();
int height();
Rect safeArea();
}  // namespace Screen

}  // namespace engine
