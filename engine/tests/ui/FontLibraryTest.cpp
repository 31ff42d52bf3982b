#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/ui/FontLibrary.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A folder of its own, with a fontconfig setup that knows no fonts at all.
class FontLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lather-fonts-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        fs::create_directories(dir_ / "content-fonts");
        fs::create_directories(dir_ / "shipped");
        std::ofstream(dir_ / "content-fonts" / "Designer.ttf") << "not parsed by Resolve";
        std::ofstream(dir_ / "shipped" / "DejaVuSans.ttf") << "the game's own copy";
        std::ofstream(dir_ / "no-fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        if (const char* old = std::getenv("FONTCONFIG_FILE")) oldConfig_ = old;
    }
    void TearDown() override {
        if (oldConfig_)
            setenv("FONTCONFIG_FILE", oldConfig_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::optional<std::string> oldConfig_;
};

// The content's folders come first, then the system's fonts wherever fontconfig finds them, and the
// shipped copy only when the system has none of that name.
TEST_F(FontLibraryTest, LooksInTheContentThenTheSystemThenTheShippedFolder) {
    struct Case {
        const char* name;
        bool systemFonts;  // false: fontconfig knows no font at all
        const char* file;
        std::string expected;  // "" for none; "system" for a path outside the test's folder
    };
    const std::string shipped = (dir_ / "shipped" / "DejaVuSans.ttf").string();
    const Case cases[] = {
        {"ContentFontWins", true, "Designer.ttf", (dir_ / "content-fonts" / "Designer.ttf").string()},
        {"SystemBeforeShipped", true, "DejaVuSans.ttf", "system"},
        {"ShippedWhenTheSystemHasNone", false, "DejaVuSans.ttf", shipped},
        {"NowhereGivesNothing", false, "DejaVuSans-Bold.ttf", ""},
        {"NoClimbingOut", true, "../shipped/DejaVuSans.ttf", ""},
    };
    for (const Case& c : cases) {
        if (c.systemFonts)
            unsetenv("FONTCONFIG_FILE");
        else
            setenv("FONTCONFIG_FILE", (dir_ / "no-fonts.conf").c_str(), 1);
        FontLibrary fonts;
        fonts.AddSearchPath((dir_ / "content-fonts").string());
        fonts.SetFallbackFolder((dir_ / "shipped").string());
        const std::string path = fonts.Resolve(c.file);
        if (c.expected == "system") {
            EXPECT_EQ(fs::path(path).filename(), c.file) << c.name;
            EXPECT_EQ(path.rfind(dir_.string(), 0), std::string::npos) << c.name << ": " << path;
        } else {
            EXPECT_EQ(path, c.expected) << c.name;
        }
    }
}

}  // namespace
}  // namespace engine
