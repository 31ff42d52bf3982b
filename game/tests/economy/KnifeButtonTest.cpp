#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UIGradient.h"
#include "game/economy/KnifeButton.h"
#include "testkit/Harness.h"

namespace lather {
namespace {

// The shop colours a knife's button top to bottom; a button without its gradient says so and keeps going.
TEST(KnifeButtonTest, SetGradientColoursTopAndBottomOrNamesTheMissingGradient) {
    testkit::Harness h;
    engine::LogCapture log;
    const engine::Color top{1.0f, 0.8f, 0.2f, 1.0f};
    const engine::Color bottom{0.6f, 0.1f, 0.0f, 0.5f};

    engine::GameObject* dressed = engine::CreateObject("Knife1");
    auto* button = dressed->AddComponent<KnifeButton>();
    button->gradient = dressed->AddComponent<engine::UIGradient>();
    button->SetGradient(top, bottom);
    EXPECT_EQ(button->gradient->linearColor1, top);
    EXPECT_EQ(button->gradient->linearColor2, bottom);

    auto* bare = engine::CreateObject("Knife2")->AddComponent<KnifeButton>();
    bare->SetGradient(top, bottom);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "KnifeButton on 'Knife2': gradient is not set"), 1);
}

}  // namespace
}  // namespace lather
