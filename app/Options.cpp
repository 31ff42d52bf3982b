#include "Options.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace lather {
namespace {

// from_chars stops at the first character it cannot use, so the test against `end` is what refuses
// "12x". Leading spaces, a plus sign and numbers too large for T fail as well. `out` may be
// written even on false: "12x" leaves 12 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first 'x', so "720x1280" gives 720 and 1280, while "720x1280x2" fails because
// "1280x2" is not a number. The range is tested after both numbers are stored, so "800x10" returns
// false with w and h already changed.
bool ParseWindow(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
           w <= 16384 && h <= 16384;
}

// A frame count or a reminder's milliseconds; the message names the option and `what` it counts.
bool ParseAtLeastZero(const char* option, const char* what, const std::string& text, std::int64_t& out,
                      std::string& error) {
    if (ParseNumber(text, out) && out >= 0) return true;
    error = std::string(option) + " needs " + what + " of at least 0, not '" + text + "'";
    return false;
}

// Sets what an option means from its value (empty for a switch); false with the reason for a bad one.
using ApplyOption = bool (*)(Options& out, const std::string& value, std::string& error);

template <bool Options::*kSwitch>
bool TurnOn(Options& out, const std::string& /*value*/, std::string& /*error*/) {
    out.*kSwitch = true;
    return true;
}

bool AutoplayClosingAds(Options& out, const std::string& /*value*/, std::string& /*error*/) {
    out.autoplay = out.autoplayCloseAds = true;
    return true;
}

template <std::string Options::*kText>
bool SetText(Options& out, const std::string& value, std::string& /*error*/) {
    out.*kText = value;
    return true;
}

// One row of the options table: how it is spelled, whether it takes a value, its usage and what it sets.
struct OptionRow {
    const char* name;
    const char* alias;      // a second spelling, or null
    const char* valueName;  // shown in the usage; null for a switch, which takes no value
    // The usage's lines for it, '\n' between them; null keeps it out of the usage (what the reminder
    // timer passes on to --notify-now).
    const char* help;
    ApplyOption apply;
};

// In the order of the usage.
const OptionRow kOptions[] = {
    {"--help", "-h", nullptr, "show this text (also after store or content)", TurnOn<&Options::help>},
    {"--version", nullptr, nullptr, "print the version", TurnOn<&Options::version>},
    {"--headless", nullptr, nullptr, "no window, no GL, no sound device; fixed 1/60 s time step",
     TurnOn<&Options::headless>},
    {"--scene", nullptr, "NAME", "start in the scene NAME instead of the start-up scene",
     SetText<&Options::scene>},
    {"--frames", nullptr, "N", "stop after N frames and exit 0",
     [](Options& o, const std::string& v, std::string& error) {
         return ParseAtLeastZero("--frames", "a whole number", v, o.frames, error);
     }},
    {"--seed", nullptr, "N", "seed the random source",
     [](Options& o, const std::string& v, std::string& error) {
         std::uint64_t seed = 0;
         if (!ParseNumber(v, seed)) {
             error = "--seed needs a whole number of at least 0, not '" + v + "'";
             return false;
         }
         o.seed = seed;
         return true;
     }},
    {"--data-dir", nullptr, "DIR",
     "where saved games live (default $XDG_DATA_HOME/lather,\n"
     "else ~/.local/share/lather)",
     SetText<&Options::dataDir>},
    {"--log-level", nullptr, "LEVEL", "debug, info, warning, error or off (default info)",
     [](Options& o, const std::string& v, std::string& error) {
         o.logLevel = v;
         engine::LogLevel level;
         if (engine::Log::ParseLevel(v, level)) return true;
         error = "--log-level must be debug, info, warning, error or off, not '" + v + "'";
         return false;
     }},
    {"--input", nullptr, "FILE",
     "replay a pointer script: one JSON object a line,\n"
     "{\"frame\": 12, \"down\": [x, y]} (or \"move\", \"up\"), pixels from\n"
     "the bottom-left corner",
     SetText<&Options::inputFile>},
    {"--record", nullptr, "FILE", "write the live pointer input in the same form",
     SetText<&Options::recordFile>},
    {"--screenshot", nullptr, "FILE", "write the last rendered frame as a PNG when the game stops",
     SetText<&Options::screenshot>},
    {"--window", nullptr, "WxH", "window size in pixels (default 720x1280)",
     [](Options& o, const std::string& v, std::string& error) {
         if (ParseWindow(v, o.windowWidth, o.windowHeight)) return true;
         error = "--window needs WIDTHxHEIGHT in pixels (64 to 16384 each), not '" + v + "'";
         return false;
     }},
    {"--autoplay", nullptr, nullptr, "a bot plays from the menu on, through the pointer",
     TurnOn<&Options::autoplay>},
    {"--autoplay-close-ads", nullptr, nullptr,
     "--autoplay, and the bot presses 2x coins on each finish\n"
     "panel and closes the advert before it pays",
     AutoplayClosingAds},
    {"--notify-now", nullptr, nullptr,
     "show the reminder given by --notify-title TEXT and --notify-text TEXT\n"
     "on the desktop and exit (the reminder timer left by the game runs it;\n"
     "--notify-at MS and --notify-repeat MS hand on the next one)",
     TurnOn<&Options::notifyNow>},
    {"--notify-title", nullptr, "TEXT", nullptr, SetText<&Options::notifyTitle>},
    {"--notify-text", nullptr, "TEXT", nullptr, SetText<&Options::notifyText>},
    {"--notify-icon", nullptr, "FILE", nullptr, SetText<&Options::notifyIcon>},
    {"--notify-at", nullptr, "MS", nullptr,
     [](Options& o, const std::string& v, std::string& error) {
         return ParseAtLeastZero("--notify-at", "milliseconds, a whole number", v, o.notifyAt, error);
     }},
    {"--notify-repeat", nullptr, "MS", nullptr,
     [](Options& o, const std::string& v, std::string& error) {
         return ParseAtLeastZero("--notify-repeat", "milliseconds, a whole number", v, o.notifyRepeat, error);
     }},
};

const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& option : kOptions) {
        if (name == option.name || (option.alias && name == option.alias)) return &option;
    }
    return nullptr;
}

// "  --seed N            seed the random source": the help starts in the usage's second column, or
// two spaces after a name too long for the first; its further lines start in the second column.
void AppendUsageLines(const OptionRow& option, std::string& text) {
    constexpr std::size_t kHelpColumn = 22;
    std::string label = "  ";
    if (option.alias) label += std::string(option.alias) + ", ";
    label += option.name;
    if (option.valueName) label += std::string(" ") + option.valueName;
    label.append(label.size() + 2 > kHelpColumn ? 2 : kHelpColumn - label.size(), ' ');
    std::istringstream lines(option.help);
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false) {
        text += (first ? label : std::string(kHelpColumn, ' ')) + line + "\n";
    }
}

std::string MakeUsage() {
    std::string text =
        "usage: lather [options]\n"
        "       lather store dump [--data-dir DIR]\n"
        "       lather store set KEY int|float|text VALUE [--data-dir DIR]\n"
        "       lather content check [--content DIR] [--assets DIR]...\n"
        "\n"
        "options (a value follows as the next word or after '=': --seed 7, --seed=7):\n";
    for (const OptionRow& option : kOptions) {
        if (option.help) AppendUsageLines(option, text);
    }
    return text +
           "\n"
           "The scenes and assets are read from share/lather beside the executable (an install's\n"
           "<prefix>/share/lather, or the build tree's); LATHER_CONTENT_DIR and LATHER_GENERATED_DIR\n"
           "name other folders.\n";
}

// Subcommands take the rest of the line as they are; --data-dir is still understood.
bool ParseCommand(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const OptionWord word = SplitOptionWord(args[i]);
        if (word.name != "--data-dir") {
            out.command.push_back(args[i]);
        } else if (word.value ? word.value->empty() : i + 1 >= args.size() || args[i + 1].empty()) {
            error = "--data-dir needs a directory";
            return false;
        } else {
            out.dataDir = word.value ? *word.value : args[++i];
        }
    }
    return true;
}

// The option's value: after '=' in the same word, or the next word when that is no option.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const OptionWord& word,
               std::string& value, std::string& error) {
    if (!word.value && (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)) {
        error = word.name + " needs a value";
        return false;
    }
    // An empty path or name is never meant: it would quietly mean the default.
    if (word.value ? word.value->empty() : args[i + 1].empty()) {
        error = word.name + " needs a value, not an empty one";
        return false;
    }
    value = word.value ? *word.value : args[++i];
    return true;
}

bool ParseOption(const std::vector<std::string>& args, std::size_t& i, Options& out, std::string& error) {
    const OptionWord word = SplitOptionWord(args[i]);
    const OptionRow* option = FindOption(word.name);
    if (!option) {
        error = "unknown option '" + args[i] + "' (see lather --help)";
        return false;
    }
    if (!option->valueName && word.value) {
        error = word.name + " takes no value, not '" + *word.value + "'";
        return false;
    }
    std::string value;
    if (option->valueName && !TakeValue(args, i, word, value, error)) return false;
    return option->apply(out, value, error);
}

}  // namespace

const char* UsageText() {
    static const std::string text = MakeUsage();
    return text.c_str();
}

OptionWord SplitOptionWord(const std::string& word) {
    // Only a long option carries its value after '='; "-h=1" and "--" stay as they are.
    const auto equals = word.find('=');
    if (word.rfind("--", 0) != 0 || word.size() < 3 || equals == std::string::npos)
        return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "store" || args[0] == "content")) return ParseCommand(args, out, error);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!ParseOption(args, i, out, error)) return false;
    }
    return true;
}

}  // namespace lather
