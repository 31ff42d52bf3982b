/*
 * Runs the generator against a scratch directory under the system temp path and checks what it
 * reports as well as what it writes. Each test builds a writer on that directory, a string log,
 * and a generator over the two, calls one or more Write steps, then looks at Error(), the log text
 * or the disk. An inner block ends the lifetime of writer and generator before the directory is
 * deleted.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "contentgen/ContentGenerator.h"

namespace lather::contentgen {
namespace {

namespace fs = std::filesystem;

fs::path TempRoot(const char* name) {
    // The process id keeps test runs that overlap apart, and the name keeps tests within one
    // process apart.
    const fs::path root =
        fs::temp_directory_path() / ("contentgen_generator_" + std::to_string(::getpid()) + "_" + name);
    // Process ids get reused, so a run that stopped before its own cleanup could have left files
    // here that would satisfy the existence checks.
    fs::remove_all(root);
    return root;
}

TEST(ContentGenerator, MaterialsNameOnlyTexturesThatExist) {
    const fs::path root = TempRoot("references");
    {
        ContentWriter writer(root);
        std::ostringstream log;
        ContentGenerator generator(writer, log);
        ASSERT_TRUE(generator.WriteMeshes()) << generator.Error();
        // The soaps' swirl textures are not written yet: the check must name the first one.
        EXPECT_FALSE(generator.CheckReferences());
        EXPECT_NE(generator.Error().find("materials/soap_rounded_box_surface.json: _MainTex "
                                         "textures/soap_swirl_pink.png is not generated"),
                  std::string::npos)
            << generator.Error();
        ASSERT_TRUE(generator.WriteTextures()) << generator.Error();
        EXPECT_TRUE(generator.CheckReferences()) << generator.Error();
        EXPECT_NE(log.str().find(" written and checked"), std::string::npos) << log.str();
    }
    fs::remove_all(root);
}

TEST(ContentGenerator, PrintsEverySoundsLevels) {
    const fs::path root = TempRoot("sounds");
    {
        ContentWriter writer(root);
        std::ostringstream log;
        ContentGenerator generator(writer, log);
        ASSERT_TRUE(generator.WriteSounds()) << generator.Error();
        const std::string text = log.str();
        for (const char* name : {"liquid_pour_loop", "coin", "music_loop", "soap_cut_crisp"}) {
            // The trailing space ends the name, so "coin" cannot match a longer name that starts
            // with it.
            const size_t line = text.find(std::string("sound ") + name + " ");
            ASSERT_NE(line, std::string::npos) << name;
            // On a last row without a newline, find gives npos; the count is then still huge and
            // substr stops at the end of the text.
            const std::string row = text.substr(line, text.find('\n', line) - line);
            EXPECT_NE(row.find(" s  peak "), std::string::npos) << row;
            EXPECT_NE(row.find(" dBFS  rms "), std::string::npos) << row;
        }
        EXPECT_TRUE(fs::exists(root / "sounds/coin.ogg"));
        EXPECT_TRUE(fs::exists(root / "sounds/close_click.wav")) << "the shortest clicks stay PCM";
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace lather::contentgen
