/*
 * Turns queued pointer events into the per-frame mouse state that scripts read, and reads and
 * writes pointer scripts as one JSON object per line. Events wait in a queue until InputFeed calls
 * BeginFrame at the start of a frame, which folds them into position, button flags and movement.
 * The static getters then read that state from the current Runtime's Input, so its answers hold
 * still for the rest of the frame.
 */
#include "engine/input/Input.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Runtime.h"

namespace engine {

const std::vector<PointerEvent>* PointerScript::EventsFor(std::int64_t frame) const {
    auto it = events_.find(frame);
    return it == events_.end() ? nullptr : &it->second;
}

// Events go into out as they are read. When a line fails, out still holds what came before it, so
// a caller should use out only after a true result.
bool PointerScript::Parse(const std::string& text, PointerScript& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    // Starts at the lowest frame allowed, so the first line passes the order check. Equal frames
    // are fine, which is how one frame gets several events: 3, 3, 5 is accepted, 3, 2 is not.
    std::int64_t lastFrame = 1;
    while (std::getline(lines, line)) {
        ++lineNumber;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        // The JSON reader stops at a NUL byte and would take the line for its first part.
        if (line.find('\0') != std::string::npos) return fail("holds a NUL byte");
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions turned off, bad text comes back as a discarded value, which the next
        // check turns into an error with its line number.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
        // Frames count from 1; a script replays in order, so a frame before the last one never comes.
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 1) {
            return fail("\"frame\" must be a whole number of at least 1 (the first frame)");
        }
        if (j["frame"].get<std::int64_t>() < lastFrame) {
            return fail("frame " + std::to_string(j["frame"].get<std::int64_t>()) + " comes after frame " +
                        std::to_string(lastFrame) + ": frames must not go backwards");
        }
        lastFrame = j["frame"].get<std::int64_t>();
        int kinds = 0;
        for (const char* key : {"down", "move", "up"}) {
            if (!j.contains(key)) continue;
            ++kinds;
            const auto& p = j[key];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                return fail(std::string("\"") + key + "\" must be [x, y]");
            }
            PointerEvent e;
            // The three keys differ in their first letter, so that letter is enough to pick the
            // type.
            e.type = key[0] == 'd'   ? PointerEvent::Type::Down
                     : key[0] == 'm' ? PointerEvent::Type::Move
                                     : PointerEvent::Type::Up;
            e.position = {p[0].get<float>(), p[1].get<float>()};
            out.Add(j["frame"].get<std::int64_t>(), e);
        }
        if (kinds != 1) return fail("expected exactly one of \"down\", \"move\" or \"up\"");
    }
    return true;
}

std::string PointerScript::FormatLine(std::int64_t frame, const PointerEvent& e) {
    const char* key = e.type == PointerEvent::Type::Down   ? "down"
                      : e.type == PointerEvent::Type::Move ? "move"
                                                           : "up";
    nlohmann::json j;
    j["frame"] = frame;
    j[key] = {e.position.x, e.position.y};
    return j.dump();
}

// Pressed and released last for one frame, while held and the position carry over. Movement is
// measured from the first position to the last: from (10, 10) through (14, 10) to (20, 10) gives
// (10, 0). A Down anywhere in the queue makes it zero for the whole frame, even if a Move follows.
void Input::BeginFrame(std::int64_t frame) {
    pressed_ = released_ = false;
    const Vector2 start = position_;
    bool wentDown = false;
    for (const PointerEvent& e : queued_) {
        // The recorder gets the frame in which the event takes effect, before the event changes
        // any state.
        if (recorder_) recorder_(frame, e);
        position_ = e.position;
        switch (e.type) {
            case PointerEvent::Type::Down:
                // A Down and an Up in the same frame leave pressed and released both true and held
                // false, so a quick tap is not lost.
                pressed_ = held_ = wentDown = true;
                break;
            case PointerEvent::Type::Up:
                // An Up with no button held is not a release, though it still moves the position.
                if (held_) released_ = true;
                held_ = false;
                break;
            case PointerEvent::Type::Move:
                break;
        }
    }
    queued_.clear();
    // A finger that lands somewhere new has not moved yet.
    delta_ = wentDown ? Vector2(0) : position_ - start;
}

namespace {
Input& Current() {
    return Runtime::Current().input();
}

// Applies the queued pointer events before anything of the frame reads them.
class InputFeed final : public System {
public:
    explicit InputFeed(Input& input) : input_(input) {}
    const char* Name() const override { return "Input"; }
    void OnFrameStart(std::int64_t frame) override { input_.BeginFrame(frame); }

private:
    Input& input_;
};
}  // namespace

Input& Runtime::input() {
    // Input and its feed are made together, on first use and only once. A second feed would run
    // BeginFrame again on an empty queue and wipe the frame's presses and movement.
    if (!input_) {
        input_ = &Service<Input>();
        AddSystem(std::make_unique<InputFeed>(*input_));
    }
    return *input_;
}

// There is a single pointer, which answers as button 0; other buttons are never down.
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Current().pressed_;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Current().held_;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Current().released_;
}
Vector3 Input::mousePosition() {
    return Vector3(Current().position_, 0.0f);
}

// The movement of this frame in axis units, not scaled by frame time. An unknown axis name gives
// 0.
float Input::GetAxis(const std::string& axis) {
    const Vector2 d = Current().delta_;
    if (axis == "Mouse X") return d.x / kAxisPixelsPerUnit;
    if (axis == "Mouse Y") return d.y / kAxisPixelsPerUnit;
    return 0;
}

void Input::SetScreen(int width, int height) {
    screenWidth = width;
    screenHeight = height;
    // The safe area goes back to the full screen on each call, so a narrower one has to be set
    // afterwards.
    safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

int Screen::width() {
    return Current().screenWidth;
}
int Screen::height() {
    return Current().screenHeight;
}
Rect Screen::safeArea() {
    return Current().safeArea;
}

}  // namespace engine
