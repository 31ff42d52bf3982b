/*
 * Turns the words after "content" into a check of the content folders and an exit code. Control
 * runs through three stages: the request for help and the command word are settled first, then the
 * options are laid over the default folders, then the check runs and its result is printed. Bad
 * arguments end the run before the check starts, with the message and the usage on `err`.
 */
#include "ContentCommand.h"

#include <algorithm>
#include <ostream>

#include "Options.h"
#include "engine/content/ContentCheck.h"

namespace lather {
namespace {

constexpr const char* kUsage =
    "usage: lather content check [--content DIR] [--assets DIR]...\n"
    "lists every problem of the scenes, templates and assets, one a line; exit 1 if there is any\n"
    "  --content DIR   check this content folder instead of the game's own\n"
    "  --assets DIR    a folder of assets in place of the generated ones (may be repeated)\n";
constexpr int kBadArguments = 2;

int BadArguments(std::ostream& err, const std::string& message) {
    err << "lather: " << message << "\n" << kUsage;
    return kBadArguments;
}

// The folders to check: the game's own unless the words after "check" name others.
struct CheckedFolders {
    std::filesystem::path content;
    std::vector<std::filesystem::path> assets;
    bool assetsGiven = false;
};

// Reads --content DIR and --assets DIR (either with '='); false with the message for any other word.
bool ReadFolders(const std::vector<std::string>& args, CheckedFolders& folders, std::string& error) {
    // Starts at 1 because the caller has already matched `args[0]` as "check".
    for (std::size_t i = 1; i < args.size(); ++i) {
        const OptionWord word = SplitOptionWord(args[i]);
        const bool folderOption = word.name == "--content" || word.name == "--assets";
        std::string folder;
        if (folderOption && word.value)
            folder = *word.value;
        else if (folderOption && i + 1 < args.size())
            folder = args[++i];
        // Empty covers three cases: a word that is neither option, an option that ends the line,
        // and an empty value such as "--content=". For an unknown word `i` has not moved, so
        // `args[i]` is still that word.
        if (folder.empty()) {
            error = folderOption ? word.name + " needs a directory" : "unknown argument " + args[i];
            return false;
        }
        // A repeated --content replaces the earlier folder, while each --assets adds one.
        if (word.name == "--content") {
            folders.content = folder;
        } else {
            folders.assets.emplace_back(folder);
            folders.assetsGiven = true;
        }
    }
    return true;
}

int ReportProblems(const CheckedFolders& folders, std::ostream& out, std::ostream& err,
                   const std::function<bool(const std::string&)>& builtInCode) {
    const engine::ContentProblems problems =
        engine::CheckContent(folders.content, folders.assets, builtInCode);
    for (const engine::ContentProblem& p : problems) out << p.Text() << "\n";
    // The count goes to `err`, so `out` holds nothing but problem lines when there are any.
    if (!problems.empty()) {
        err << "lather: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << folders.content.string() << "\n";
        return 1;
    }
    out << "content ok: " << folders.content.string() << "\n";
    return 0;
}

}  // namespace

int RunContentCommand(const std::vector<std::string>& args, const ContentPaths& defaults, std::ostream& out,
                      std::ostream& err, const std::function<bool(const std::string&)>& builtInCode) {
    // Looked for among all the words before anything is validated, so "check --bogus -h" prints
    // the usage and returns 0.
    if (std::find_if(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != args.end()) {
        out << kUsage;
        return 0;
    }
    if (args.empty()) return BadArguments(err, "content needs a command");
    if (args[0] != "check") return BadArguments(err, "unknown content command '" + args[0] + "'");
    CheckedFolders folders{defaults.content, {}};
    std::string error;
    if (!ReadFolders(args, folders, error)) return BadArguments(err, error);
    // Reached only when the default is empty and no --content was given, since ReadFolders refuses
    // an empty value.
    if (folders.content.empty())
        return BadArguments(err, "no content folder was found beside the game: --content DIR names one");
    // Added after the options are read, so that --assets replaces the generated folder: "--assets
    // a --assets b" checks a and b alone.
    if (!folders.assetsGiven && !defaults.generated.empty()) folders.assets.push_back(defaults.generated);
    return ReportProblems(folders, out, err, builtInCode);
}

}  // namespace lather
