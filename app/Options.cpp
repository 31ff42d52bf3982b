#include "Options.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Log.h"

namespace lather {
namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseWindow(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

}  // namespace

const char* UsageText() {
    return "usage: lather [options]\n"
           "       lather store dump [--data-dir DIR]\n"
           "       lather store set KEY int|float|text VALUE [--data-dir DIR]\n"
           "       lather content check [--content DIR] [--assets DIR]...\n"
           "\n"
           "options (a value follows as the next word or after '=': --seed 7, --seed=7):\n"
           "  -h, --help          show this text (also after store or content)\n"
           "  --version           print the version\n"
           "  --headless          no window, no GL, no sound device; fixed 1/60 s time step\n"
           "  --scene NAME        start in the scene NAME instead of the start-up scene\n"
           "  --frames N          stop after N frames and exit 0\n"
           "  --seed N            seed the random source\n"
           "  --data-dir DIR      where saved games live (default $XDG_DATA_HOME/lather,\n"
           "                      else ~/.local/share/lather)\n"
           "  --log-level LEVEL   debug, info, warning, error or off (default info)\n"
           "  --input FILE        replay a pointer script: one JSON object a line,\n"
           "                      {\"frame\": 12, \"down\": [x, y]} (or \"move\", \"up\"), pixels from\n"
           "                      the bottom-left corner\n"
           "  --record FILE       write the live pointer input in the same form\n"
           "  --screenshot FILE   write the last rendered frame as a PNG when the game stops\n"
           "  --window WxH        window size in pixels (default 720x1280)\n"
           "  --autoplay          a bot plays the cutting, making, filling and peeling scenes\n"
           "  --autoplay-close-ads  --autoplay, and the bot presses 2x coins on each finish\n"
           "                      panel and closes the advert before it pays\n"
           "  --notify-now        show the reminder given by --notify-title TEXT and --notify-text TEXT\n"
           "                      on the desktop and exit (the reminder timer left by the game runs it;\n"
           "                      --notify-at MS and --notify-repeat MS hand on the next one)\n"
           "\n"
           "The scenes and assets are read from share/lather beside the executable (an install's\n"
           "<prefix>/share/lather, or the build tree's); LATHER_CONTENT_DIR and LATHER_GENERATED_DIR\n"
           "name other folders.\n";
}

OptionWord SplitOptionWord(const std::string& word) {
    // Only a long option carries its value after '='; "-h=1" and "--" stay as they are.
    const auto equals = word.find('=');
    if (word.rfind("--", 0) != 0 || word.size() < 3 || equals == std::string::npos)
        return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::size_t i = 0;
    if (!args.empty() && (args[0] == "store" || args[0] == "content")) {
        // Subcommands take the rest of the line as they are; --data-dir is still understood.
        for (; i < args.size(); ++i) {
            const OptionWord word = SplitOptionWord(args[i]);
            if (word.name != "--data-dir") {
                out.command.push_back(args[i]);
            } else if (word.value) {
                out.dataDir = *word.value;
            } else if (i + 1 >= args.size()) {
                error = "--data-dir needs a directory";
                return false;
            } else {
                out.dataDir = args[++i];
            }
        }
        return true;
    }
    for (; i < args.size(); ++i) {
        const OptionWord word = SplitOptionWord(args[i]);
        const std::string& a = word.name;
        // The option's value: after '=' in the same word, or the next word when that is no option.
        auto value = [&](std::string& dest) {
            if (word.value) {
                dest = *word.value;
                return true;
            }
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            dest = args[++i];
            return true;
        };
        const bool isSwitch = a == "--help" || a == "-h" || a == "--version" || a == "--headless" ||
                              a == "--autoplay" || a == "--autoplay-close-ads" || a == "--notify-now";
        if (isSwitch && word.value) {
            error = a + " takes no value, not '" + *word.value + "'";
            return false;
        }
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--autoplay-close-ads") {
            out.autoplay = out.autoplayCloseAds = true;
        } else if (a == "--notify-now") {
            out.notifyNow = true;
        } else if (a == "--notify-title") {
            if (!value(out.notifyTitle)) return false;
        } else if (a == "--notify-text") {
            if (!value(out.notifyText)) return false;
        } else if (a == "--notify-icon") {
            if (!value(out.notifyIcon)) return false;
        } else if (a == "--notify-at" || a == "--notify-repeat") {
            if (!value(v)) return false;
            std::int64_t& dest = a == "--notify-at" ? out.notifyAt : out.notifyRepeat;
            if (!ParseNumber(v, dest) || dest < 0) {
                error = a + " needs milliseconds, a whole number of at least 0, not '" + v + "'";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(out.scene)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.frames) || out.frames < 0) {
                error = "--frames needs a whole number of at least 0, not '" + v + "'";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            std::uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed needs a whole number of at least 0, not '" + v + "'";
                return false;
            }
            out.seed = seed;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--log-level") {
            if (!value(out.logLevel)) return false;
            engine::LogLevel level;
            if (!engine::Log::ParseLevel(out.logLevel, level)) {
                error = "--log-level must be debug, info, warning, error or off, not '" + out.logLevel + "'";
                return false;
            }
        } else if (a == "--input") {
            if (!value(out.inputFile)) return false;
        } else if (a == "--record") {
            if (!value(out.recordFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (a == "--window") {
            if (!value(v)) return false;
            if (!ParseWindow(v, out.windowWidth, out.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT in pixels (64 to 16384 each), not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + args[i] + "' (see lather --help)";
            return false;
        }
    }
    return true;
}

}  // namespace lather
