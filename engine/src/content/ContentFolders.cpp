/*
 * Finds the folders that hold a program's content, generated files and fonts, starting from where
 * its executable lies. ExecutablePath yields a path to start from; FindContentFolders walks up
 * from it, then lets environment variables override the result. The places tried are kept in
 * `searched`, from which NotFoundMessage words the error.
 */
#include "engine/content/ContentFolders.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// How many folders above the executable's own are searched: bin/ of an install, or the folder of
// a test program one or two levels inside a build tree.
constexpr int kParentsSearched = 2;

// An unset variable and one set to nothing both give an empty path, so neither overrides a folder.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// The error_code overload makes an unreadable path count as no directory instead of throwing.
bool IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

}  // namespace

ContentFolders FindContentFolders(const std::filesystem::path& executable) {
    ContentFolders folders;
    std::filesystem::path dir = executable.parent_path();
    // For /opt/lather/bin/game this tries share/lather under /opt/lather/bin, /opt/lather and
    // /opt, in that order.
    for (int level = 0; level <= kParentsSearched && !dir.empty(); ++level) {
        const std::filesystem::path share = dir / "share" / "lather";
        folders.searched.push_back(share);
        if (IsDirectory(share / "content")) {
            folders.content = share / "content";
            folders.generated = share / "generated";
            folders.fonts = share / "fonts";
            folders.found = true;
            break;
        }
        // The root is its own parent, so going on would search it again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    // The variable wins over a folder found above, but replaces only `content`; the generated and
    // font folders stay as the search left them, possibly empty.
    if (std::filesystem::path content = FromEnvironment("LATHER_CONTENT_DIR"); !content.empty()) {
        folders.content = content;
        folders.found = true;
    }
    if (std::filesystem::path generated = FromEnvironment("LATHER_GENERATED_DIR"); !generated.empty()) {
        folders.generated = generated;
    }
    return folders;
}

std::string ContentFolders::NotFoundMessage() const {
    std::string places;
    for (std::size_t i = 0; i < searched.size(); ++i) {
        // Three places read as "a, b or c".
        if (i > 0) places += i + 1 == searched.size() ? " or " : ", ";
        places += searched[i].string();
    }
    if (places.empty()) places = "the executable's unknown folder";
    return "no content folder: no share/lather/content in " + places +
           " (LATHER_CONTENT_DIR names another folder)";
}

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    if (!argv0 || !*argv0) return {};
    const std::string_view name(argv0);
    // A name with a slash is taken relative to the working directory; only a bare name is looked
    // up in PATH.
    if (name.find('/') != std::string_view::npos) return std::filesystem::absolute(name, ec);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / name;
        if (std::filesystem::is_regular_file(candidate, ec)) return std::filesystem::absolute(candidate, ec);
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

}  // namespace engine
