#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lather {

// What the `lather` command line asks for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    // The bot presses "2x coins" on each finish panel and closes the advert before it pays.
    bool autoplayCloseAds = false;
    std::string scene;
    std::int64_t frames = -1;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string logLevel = "info";
    std::string inputFile;
    std::string recordFile;
    std::string screenshot;
    // --notify-now: show one reminder on the desktop and exit (what a reminder timer runs).
    bool notifyNow = false;
    std::string notifyTitle;
    std::string notifyText;
    std::string notifyIcon;
    std::int64_t notifyAt = 0;      // its due time, milliseconds since 1970 (UTC)
    std::int64_t notifyRepeat = 0;  // milliseconds until it is due again; 0: once
    int windowWidth = 720;
    int windowHeight = 1280;
    // A subcommand ("store", "content") and the words after it.
    std::vector<std::string> command;
};

// A command-line word split at its first '=' when it is a long option: "--seed=7" gives "--seed"
// and "7"; any other word is its own name with no value.
struct OptionWord {
    std::string name;
    std::optional<std::string> value;
};
OptionWord SplitOptionWord(const std::string& word);

// Parses argv[1..]; on a bad option or value returns false with a message for stderr.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace lather
