/*
 * Reads and changes entries of the game's store from the command line. RunStoreCommand lets Parse
 * split the words, answers a request for help, reports a parse error, then has CommandProblem
 * check the shape of the command before DumpStore or SetKey opens the store. Output goes to one
 * stream and complaints, through Fail, to the other, with the exit code as the return value. The
 * arguments are checked before the store is opened, so a refused command never gets as far as the
 * data directory.
 */
#include "StoreCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "engine/store/Store.h"

namespace lather {
namespace {

constexpr int kBadArguments = 2;
constexpr const char* kUsage =
    "usage: lather store dump [--data-dir DIR]\n"
    "       lather store set KEY int|float|text VALUE [--data-dir DIR]\n"
    "dump prints key, kind and value separated by tabs, one key a line, sorted by key;\n"
    "a backslash, tab, newline or carriage return in a key or text is written as \\\\, \\t, \\n or \\r,\n"
    "any other control character as \\xHH.\n";

// What Parse found. `dataDir` stays unset without the option, so that the caller picks the
// default; a non-empty `error` means that parsing stopped there and `words` may be incomplete.
struct Arguments {
    std::vector<std::string> words;
    std::optional<std::filesystem::path> dataDir;
    std::string error;
};

Arguments Parse(const std::vector<std::string>& args) {
    Arguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string& arg = args[i];
        // Only a leading "--" makes an option, so "-120" and "-h" land in `words`; after a bare
        // "--" every word does, which lets a value such as "--x" be stored.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.words.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            // Handled before anything else on the line is looked at.
        } else if (arg == "--data-dir") {
            // The next word is taken whatever it looks like, and the ++i below keeps it from being
            // read again as a word of the command. When the option is repeated, the last directory
            // wins.
            if (i + 1 == args.size() || args[i + 1].empty())
                parsed.error = "--data-dir needs a directory";
            else
                parsed.dataDir = args[++i];
        } else if (arg.compare(0, 11, "--data-dir=") == 0 && arg.size() > 11) {
            parsed.dataDir = arg.substr(11);
        } else {
            parsed.error = "unknown option " + arg;
        }
    }
    return parsed;
}

std::optional<engine::StoreValue> ParseValue(const std::string& kind, const std::string& text,
                                             std::string& error) {
    if (kind == "int") {
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it can't use: "12x" yields 12 with `end` at the
        // x, and the end check refuses it. 2147483648 is out of range and fails through `ec`.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
        error = "'" + text + "' is not a 32-bit integer";
    } else if (kind == "float") {
        // strtof, not from_chars: the web toolchain's library has no floating-point from_chars.
        char* end = nullptr;
        // strtof skips leading white space, so " 1" is turned away before the call; `end` then
        // stays null and the test below refuses it. "nan" and "1e39" are read to their end but are
        // not finite.
        const float value = text.empty() || std::isspace(static_cast<unsigned char>(text[0]))
                                ? NAN
                                : std::strtof(text.c_str(), &end);
        if (end == text.c_str() + text.size() && std::isfinite(value)) return value;
        error = "'" + text + "' is not a finite 32-bit float";
    } else if (kind == "text") {
        return text;
    } else {
        error = "unknown kind '" + kind + "' (int, float or text)";
    }
    return std::nullopt;
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            // Doubling the backslash keeps the output unambiguous: a tab prints as \t, while a
            // real backslash followed by a t prints as \\t.
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative,
                // hence below 0x20, and they would be escaped too.
                if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
                    out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    return out;
}

std::string ValueText(const engine::StoreValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    // fmt picks the shortest decimal that reads back as the same float, so 0.1f prints as 0.1.
    if (const float* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    return Escaped(std::get<std::string>(value));
}

void Dump(const engine::Store& store, std::ostream& out) {
    for (const std::string& key : store.Keys()) {
        // The key comes from Keys() on the same store, which is why Get's result is dereferenced
        // directly. Nothing is sorted here: the order of the lines is that of Keys().
        const engine::StoreValue value = *store.Get(key);
        out << Escaped(key) << '\t' << engine::StoreKindName(value) << '\t' << ValueText(value) << '\n';
    }
}

int Fail(std::ostream& err, int code, const std::string& message) {
    err << "lather store: " << message << '\n';
    if (code == kBadArguments) err << kUsage;
    return code;
}

// Asking for help wins over anything else on the line, as it does for the game's own options.
bool AsksForHelp(const std::vector<std::string>& args, const std::vector<std::string>& words) {
    // Searches the raw words rather than what Parse kept, since Parse stops at its first error: in
    // "--bogus --help" it never reaches the help word.
    const auto optionsEnd = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), optionsEnd, "--help") != optionsEnd ||
           std::find(args.begin(), optionsEnd, "-h") != optionsEnd ||
           (words.size() == 1 && words[0] == "help");
}

// What is wrong with words that are neither "dump" nor "set KEY KIND VALUE"; empty for those two.
std::string CommandProblem(const std::vector<std::string>& words) {
    if ((words.size() == 1 && words[0] == "dump") || (words.size() == 4 && words[0] == "set")) return {};
    if (!words.empty() && words[0] == "set") return "set needs KEY, kind and VALUE";
    // A lone "dump" has already returned above, so words[1] exists here.
    if (!words.empty() && words[0] == "dump") return "dump takes no arguments, not '" + words[1] + "'";
    return words.empty() ? "missing command" : "unknown command '" + words[0] + "'";
}

// A dump only reads: it works on a read-only store and changes nothing, not even a damaged file.
int DumpStore(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    engine::Store::OpenResult opened = engine::Store::OpenForReading(dataDir);
    if (!opened.store) return Fail(err, engine::kStoreUnusableExitCode, opened.error);
    Dump(*opened.store, out);
    return 0;
}

// `words` are "set", the key, the kind and the value.
int SetKey(const std::vector<std::string>& words, const std::filesystem::path& dataDir, std::ostream& err) {
    if (words[1].empty()) return Fail(err, kBadArguments, "KEY must not be empty");
    std::string error;
    const std::optional<engine::StoreValue> value = ParseValue(words[2], words[3], error);
    if (!value) return Fail(err, kBadArguments, error);
    engine::Store::OpenResult opened = engine::Store::Open(dataDir);
    if (!opened.store) return Fail(err, engine::kStoreUnusableExitCode, opened.error);
    opened.store->Set(words[1], *value);
    // Set's outcome shows here: a value that is still unsaved did not reach the file, and the
    // command must not end with 0.
    if (opened.store->HasUnsavedChanges())
        return Fail(err, engine::kStoreUnusableExitCode,
                    "the value could not be saved to " + opened.store->File().string());
    return 0;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args) {
    return RunStoreCommand(args, std::cout, std::cerr);
}

int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments parsed = Parse(args);
    if (AsksForHelp(args, parsed.words)) {
        out << kUsage;
        return 0;
    }
    if (!parsed.error.empty()) return Fail(err, kBadArguments, parsed.error);
    const std::string problem = CommandProblem(parsed.words);
    if (!problem.empty()) return Fail(err, kBadArguments, problem);
    // value_or evaluates its argument first, so DefaultDataDir() is called even when the option
    // gave a directory.
    const std::filesystem::path dataDir = parsed.dataDir.value_or(engine::DefaultDataDir());
    return parsed.words[0] == "dump" ? DumpStore(dataDir, out, err) : SetKey(parsed.words, dataDir, err);
}

}  // namespace lather
