/*
 * Checks ParseOptions against command lines written as word lists. The helper Parse builds an
 * argument array, calls ParseOptions once on fresh options and returns the verdict, the options
 * and the error text as one Parsed. The tests compare the two spellings of a value, look for
 * effects on other fields, pin down error messages and follow subcommands and a reminder's command
 * line through to their fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Options.h"

namespace lather {
namespace {

struct Parsed {
    bool ok;
    Options options;
    std::string error;
};

Parsed Parse(std::vector<std::string> words) {
    // Fills the place of the program name in argv[0]. The insert has to come before the pointers
    // are taken, because it may move the strings.
    words.insert(words.begin(), "lather");
    std::vector<char*> argv;
    // The pointers lead into `words`, which ends with this function, so text kept in the options
    // has to be a copy. No null follows the last pointer, unlike in main's argv: only the count
    // marks the end.
    for (std::string& w : words) argv.push_back(w.data());
    Parsed parsed;
    parsed.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options, parsed.error);
    return parsed;
}

// Each value given both ways lands in the same field.
TEST(Options, ValuesFollowAsTheNextWordOrAfterAnEqualsSign) {
    struct Case {
        std::vector<std::string> spaced, joined;
    };
    const std::vector<Case> cases = {
        {{"--scene", "SoapCutting"}, {"--scene=SoapCutting"}},
        {{"--frames", "120"}, {"--frames=120"}},
        {{"--seed", "7"}, {"--seed=7"}},
        {{"--data-dir", "/tmp/a b"}, {"--data-dir=/tmp/a b"}},
        {{"--log-level", "warning"}, {"--log-level=warning"}},
        {{"--window", "1280x720"}, {"--window=1280x720"}},
        {{"--screenshot", "a=b.png"}, {"--screenshot=a=b.png"}},  // only the first '=' splits
    };
    for (const Case& c : cases) {
        const Parsed spaced = Parse(c.spaced);
        const Parsed joined = Parse(c.joined);
        ASSERT_TRUE(spaced.ok) << spaced.error;
        ASSERT_TRUE(joined.ok) << joined.error;
        const Options& a = spaced.options;
        const Options& b = joined.options;
        EXPECT_EQ(a.scene, b.scene) << c.joined[0];
        EXPECT_EQ(a.frames, b.frames);
        EXPECT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.dataDir, b.dataDir);
        EXPECT_EQ(a.logLevel, b.logLevel);
        EXPECT_EQ(a.windowWidth, b.windowWidth);
        EXPECT_EQ(a.windowHeight, b.windowHeight);
        EXPECT_EQ(a.screenshot, b.screenshot);
    }
    // The loop shows that both spellings agree, which they would also do if both were ignored;
    // these two lines pin actual values.
    EXPECT_EQ(Parse({"--screenshot=a=b.png"}).options.screenshot, "a=b.png");
    EXPECT_EQ(Parse({"--seed=7"}).options.seed, 7u);
}

// Each option lands in its own field and in no other: the flags a switch turns on, the text field
// that keeps a path or a name.
TEST(Options, EachOptionSetsItsOwnField) {
    // The field order is also the order of the braces in `flagsOf` and in the table below. All are
    // bool, so a swap would compile without complaint.
    struct Flags {
        bool help, version, headless, autoplay, autoplayCloseAds, notifyNow;
        bool operator==(const Flags&) const = default;
    };
    const auto flagsOf = [](const Options& o) {
        return Flags{o.help, o.version, o.headless, o.autoplay, o.autoplayCloseAds, o.notifyNow};
    };
    // --autoplay-close-ads is the one switch here that sets two flags, as it turns on autoplay as
    // well. For the others a second true flag is a failure.
    const std::vector<std::pair<std::string, Flags>> switches = {
        {"-h", {true, false, false, false, false, false}},
        {"--help", {true, false, false, false, false, false}},
        {"--version", {false, true, false, false, false, false}},
        {"--headless", {false, false, true, false, false, false}},
        {"--autoplay", {false, false, false, true, false, false}},
        {"--autoplay-close-ads", {false, false, false, true, true, false}},
        {"--notify-now", {false, false, false, false, false, true}},
    };
    for (const auto& [word, flags] : switches) {
        const Parsed parsed = Parse({word});
        ASSERT_TRUE(parsed.ok) << word << ": " << parsed.error;
        EXPECT_TRUE(flagsOf(parsed.options) == flags) << word;
    }
    const auto textsOf = [](const Options& o) {
        // Entry i here and entry i of `textOptions` have to belong together: entry 2 is inputFile
        // and "--input". A new text option needs an entry at the same place in both lists.
        return std::vector<std::string>{o.scene,      o.dataDir,     o.inputFile,  o.recordFile,
                                        o.screenshot, o.notifyTitle, o.notifyText, o.notifyIcon};
    };
    const std::vector<std::string> textOptions = {"--scene",       "--data-dir",   "--input",
                                                  "--record",      "--screenshot", "--notify-title",
                                                  "--notify-text", "--notify-icon"};
    for (std::size_t i = 0; i < textOptions.size(); ++i) {
        const Parsed parsed = Parse({textOptions[i], "given"});
        ASSERT_TRUE(parsed.ok) << textOptions[i] << ": " << parsed.error;
        // Starts as eight empty strings, so the comparison also demands that the seven other
        // fields stay empty.
        std::vector<std::string> expected(textOptions.size());
        expected[i] = "given";
        EXPECT_EQ(textsOf(parsed.options), expected) << textOptions[i];
    }
}

TEST(Options, BadWordsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // "--seed --headless" shows that a following word which is itself an option isn't taken as the
    // value, whereas "--frames=-3" does hand over "-3", which is then refused for its range. An
    // unknown option is quoted whole, with its "=1".
    const std::vector<Case> cases = {
        {{"--frames=-3"}, "--frames needs a whole number of at least 0, not '-3'"},
        {{"--frames="}, "--frames needs a value, not an empty one"},
        {{"--headless=yes"}, "--headless takes no value, not 'yes'"},
        {{"--help=1"}, "--help takes no value, not '1'"},
        {{"--bogus=1"}, "unknown option '--bogus=1' (see lather --help)"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "--headless"}, "--seed needs a value"},
        {{"--notify-at=-1"}, "--notify-at needs milliseconds, a whole number of at least 0, not '-1'"},
        {{"--notify-now=1"}, "--notify-now takes no value, not '1'"},
    };
    for (const Case& c : cases) {
        const Parsed parsed = Parse(c.words);
        EXPECT_FALSE(parsed.ok) << c.words[0];
        // Compared in full, so a message that is reworded has to be changed here too.
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(Options, SubcommandsKeepTheirWordsAndTakeTheDataDirEitherWay) {
    const Parsed spaced = Parse({"store", "dump", "--data-dir", "/d"});
    // The data directory may stand before or after the subcommand's own word; it is taken out of
    // `command` and kept in dataDir.
    const Parsed joined = Parse({"store", "--data-dir=/d", "dump"});
    ASSERT_TRUE(spaced.ok && joined.ok);
    EXPECT_EQ(spaced.options.dataDir, "/d");
    EXPECT_EQ(joined.options.dataDir, "/d");
    EXPECT_EQ(joined.options.command, (std::vector<std::string>{"store", "dump"}));
    // --help belongs to the subcommand, which prints its own usage.
    EXPECT_EQ(Parse({"content", "check", "--help"}).options.command,
              (std::vector<std::string>{"content", "check", "--help"}));
}

// What a reminder timer runs: the texts reach the notification as they are, spaces and '=' included.
TEST(Options, TheReminderTimersCommandLineGivesTheReminder) {
    const Parsed parsed =
        Parse({"--notify-now", "--notify-title=Time for a calm minute", "--notify-text=a = b",
               "--notify-at=1798146000000", "--notify-repeat", "86400000"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(parsed.options.notifyNow);
    EXPECT_EQ(parsed.options.notifyTitle, "Time for a calm minute");
    EXPECT_EQ(parsed.options.notifyText, "a = b");
    // The value is larger than 2147483647, so the field has to be wider than 32 bits.
    EXPECT_EQ(parsed.options.notifyAt, 1798146000000);
    EXPECT_EQ(parsed.options.notifyRepeat, 86400000);
}

TEST(Options, TheUsageListsBothHelpSpellings) {
    // Looks for this exact text, comma and space included, so a new layout of the usage can fail
    // here.
    EXPECT_NE(std::string(UsageText()).find("-h, --help"), std::string::npos);
}

}  // namespace
}  // namespace lather
