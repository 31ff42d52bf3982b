#include "ContentCommand.h"

#include <algorithm>
#include <ostream>

#include "Options.h"
#include "engine/content/ContentCheck.h"

namespace lather {

int RunContentCommand(const std::vector<std::string>& args, const ContentPaths& defaults, std::ostream& out,
                      std::ostream& err, const std::function<bool(const std::string&)>& builtInCode) {
    constexpr const char* kUsage =
        "usage: lather content check [--content DIR] [--assets DIR]...\n"
        "lists every problem of the scenes, templates and assets, one a line; exit 1 if there is any\n"
        "  --content DIR   check this content folder instead of the game's own\n"
        "  --assets DIR    a folder of assets in place of the generated ones (may be repeated)\n";
    if (std::find_if(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != args.end()) {
        out << kUsage;
        return 0;
    }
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
        const OptionWord word = SplitOptionWord(args[i]);
        const bool folderOption = word.name == "--content" || word.name == "--assets";
        std::string folder;
        if (folderOption && word.value)
            folder = *word.value;
        else if (folderOption && i + 1 < args.size())
            folder = args[++i];
        if (folder.empty()) {
            err << "lather: "
                << (folderOption ? word.name + " needs a directory" : "unknown argument " + args[i]) << "\n"
                << kUsage;
            return 2;
        }
        if (word.name == "--content")
            content = folder;
        else
            assets.emplace_back(folder), assetsGiven = true;
    }
    if (content.empty()) {
        err << "lather: no content folder was found beside the game: --content DIR names one\n" << kUsage;
        return 2;
    }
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
