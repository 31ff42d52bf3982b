#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MakingFixture.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace lather {
namespace {

class SceneRoundTest : public ShippedMakingTest {};

// From a fresh store the hub plays each scene of its list in turn, two cutting levels apart, and
// every one of them comes back to the hub.
TEST_F(SceneRoundTest, TheBotIsSentThroughEverySceneInTurn) {
    ASSERT_TRUE(installed);
    engine::Random::Seed(5);
    StartBot();
    ASSERT_TRUE(h.runtime().LoadSceneNow("SoapCutting"));
    ASSERT_TRUE(h.StepUntil(
        [this] { return engine::Prefs().GetInt("allScenes") == 4 && InScene("SoapCutting"); }, 60000));
    std::vector<std::string> loaded;
    const std::string prefix = "Scene '";
    for (const engine::LogRecord& r : h.log().Records()) {
        if (r.text.rfind(prefix, 0) != 0) continue;
        loaded.push_back(r.text.substr(prefix.size(), r.text.find('\'', prefix.size()) - prefix.size()));
    }
    const std::vector<std::string> expected{"SoapCutting", "SoapCutting", "SoapMaking",  "SoapMakingCut",
                                            "SoapCutting", "SoapCutting", "SoapFilling", "SoapFillingCut",
                                            "SoapCutting", "SoapCutting", "Bonuslevel",  "SoapCutting",
                                            "SoapCutting", "SoapPeeling", "SoapCutting"};
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, ""), 0);
}

}  // namespace
}  // namespace lather
