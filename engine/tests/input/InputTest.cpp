/*
 * Checks that scripted pointer events reach Input as buttons, position and axes, and that script
 * text is parsed or refused with a useful message. In the first two tests an event is queued on
 * the harness and the following Step makes it that frame's input, so each check describes the
 * latest Step alone. The last test uses PointerScript directly, without a harness.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "testkit/Harness.h"

namespace engine {
namespace {

TEST(InputTest, PointerFollowsTheScriptWithTheOriginAtTheBottomLeft) {
    testkit::Harness h;
    h.SetScreen(720, 1280);
    h.Down(100, 50);
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
    EXPECT_EQ(Input::GetAxis("Mouse Y"), 0.0f) << "no movement on the frame the finger lands";
    // From y = 50 to y = 80 is 30 pixels up, since y grows from the bottom edge.
    h.Move(100, 80);
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_GT(Input::GetAxis("Mouse Y"), 0.0f) << "moving up the screen is positive";
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // The release carries a movement of its own, from x = 100 to 90, so the axis is negative in
    // the very frame the button goes up.
    h.Up(90, 80);
    h.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_LT(Input::GetAxis("Mouse X"), 0.0f);
    h.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Screen::width(), 720);
}

TEST(InputTest, TheRawAxisIsThisFrameAloneUnsmoothed) {
    // Peeling runs its layer only while this frame's raw "Mouse Y" is below 0: the value must be the
    // frame's own movement, with nothing carried over from earlier frames once the finger stops.
    testkit::Harness h;
    h.SetScreen(720, 1280);
    h.Down(360, 600);
    h.Step();
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), 0.0f) << "the frame the finger lands";
    h.Move(360, 570);
    h.Step();
    // 600 to 570 is -30 pixels, divided by the scale that turns pixels into axis units.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -30.0f / Input::kAxisPixelsPerUnit);
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), Input::GetAxis("Mouse Y"));
    h.Move(360, 569);
    h.Step();
    // Only the last pixel counts, 570 to 569. A smoothed axis would still hold part of the -30
    // from the frame before.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -1.0f / Input::kAxisPixelsPerUnit) << "not blended with -3";
    h.Step();
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), 0.0f) << "a held, still finger";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "no other axes";
}

TEST(InputTest, ScriptLinesParseOrNameTheBadLine) {
    PointerScript script;
    std::string error;
    // The blank line in the middle is accepted and skipped.
    ASSERT_TRUE(PointerScript::Parse(
        "{\"frame\": 3, \"down\": [10, 20]}\n\n{\"frame\": 4, \"up\": [10, 25]}\n", script, error));
    ASSERT_NE(script.EventsFor(3), nullptr);
    EXPECT_EQ(script.EventsFor(3)->at(0).position, Vector2(10, 20));
    EXPECT_EQ(script.LastFrame(), 4);
    // Each pair is a script and a piece of the error it must give. The last one shows that order
    // is checked across lines, not just within one.
    const std::pair<const char*, const char*> bad[] = {
        {"{\"frame\": 1}", "line 1: expected exactly one"},
        {"{\"frame\": 1, \"down\": [1]}", "\"down\" must be [x, y]"},
        {"{\"down\": [1, 2]}", "\"frame\" must be"},
        {"{\"frame\": 1, \"up\": [1, 2]}\nnot json", "line 2: not a JSON object"},
        {"{\"frame\": 0, \"down\": [1, 2]}", "line 1: \"frame\" must be a whole number of at least 1"},
        {"{\"frame\": 5, \"down\": [1, 2]}\n{\"frame\": 4, \"up\": [1, 2]}",
         "line 2: frame 4 comes after frame 5: frames must not go backwards"},
    };
    for (auto [text, message] : bad) {
        PointerScript s;
        EXPECT_FALSE(PointerScript::Parse(text, s, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    // A NUL byte ends what the JSON reader sees: the rest of the line was taken for nothing.
    const std::string withNul = std::string("{\"frame\": 2, \"down\": [1, 2]}") + '\0' + "{\"frame\": 1}\n";
    // The part before the NUL is a valid event on its own, so a parser that stopped there would
    // accept the line and silently lose the rest.
    PointerScript s;
    EXPECT_FALSE(PointerScript::Parse(withNul, s, error));
    EXPECT_EQ(error, "line 1: holds a NUL byte");
    // A formatted line must parse back to the same frame and event type, so that written scripts
    // can be replayed.
    const std::string line = PointerScript::FormatLine(12, {PointerEvent::Type::Move, {3, 4}});
    PointerScript back;
    ASSERT_TRUE(PointerScript::Parse(line, back, error)) << line;
    EXPECT_EQ(back.EventsFor(12)->at(0).type, PointerEvent::Type::Move);
}

}  // namespace
}  // namespace engine
