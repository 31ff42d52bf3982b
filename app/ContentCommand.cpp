/*
 * Turns the words after `content` into one content folder and a list of asset folders, hands them
 * to engine::CheckContent and reports the result. The words are all read before anything is
 * checked, so a bad one ends the run with the usage text and no check. Problems go to `out` and
 * the count or an argument error to `err`, so the list can be piped on its own.
 */
#include "ContentCommand.h"

#include <ostream>

#include "engine/content/ContentCheck.h"

namespace lather {

int RunContentCommand(const std::vector<std::string>& args, const ContentPaths& defaults, std::ostream& out,
                      std::ostream& err, const std::function<bool(const std::string&)>& builtInCode) {
    constexpr const char* kUsage = "usage: lather content check [--content DIR] [--assets DIR]...\n";
    if (args.empty() || args[0] != "check") {
        err << "lather: "
            << (args.empty() ? std::string("content needs a command")
                             : "unknown content command '" + args[0] + "'")
            << "\n"
            << kUsage;
        return 2;
    }
    std::filesystem::path content = defaults.content;
    std::vector<std::filesystem::path> assets;
    bool assetsGiven = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // An option matches only with a non-empty word after it, which `++i` then consumes.
        // Otherwise the else branch tells a missing directory from an unknown word. A repeated
        // --content replaces the earlier one, while each --assets adds a folder.
        if ((args[i] == "--content" || args[i] == "--assets") && i + 1 < args.size() &&
            !args[i + 1].empty()) {
            if (args[i] == "--content")
                content = args[++i];
            else
                assets.emplace_back(args[++i]), assetsGiven = true;
        } else {
            err << "lather: "
                << (args[i] == "--content" || args[i] == "--assets" ? args[i] + " needs a directory"
                                                                    : "unknown argument " + args[i])
                << "\n"
                << kUsage;
            return 2;
        }
    }
    if (content.empty()) {
        err << "lather: no content folder was found beside the game: --content DIR names one\n" << kUsage;
        return 2;
    }
    // Naming an --assets folder replaces the generated default instead of adding to it. An empty
    // default is left out, so CheckContent gets no empty asset path.
    if (!assetsGiven && !defaults.generated.empty()) assets.push_back(defaults.generated);
    const engine::ContentProblems problems = engine::CheckContent(content, assets, builtInCode);
    for (const engine::ContentProblem& p : problems) out << p.Text() << "\n";
    if (!problems.empty()) {
        err << "lather: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
            << content.string() << "\n";
        return 1;
    }
    out << "content ok: " << content.string() << "\n";
    return 0;
}

}  // namespace lather
