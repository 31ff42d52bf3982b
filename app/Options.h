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
    int windowWidth = 720;
    int windowHeight = 1280;
    // A subcommand ("store", "content") and the words after it.
    std::vector<std::string> command;
};

// Parses argv[1..]; on a bad option or value returns false with a message for stderr.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace lather
