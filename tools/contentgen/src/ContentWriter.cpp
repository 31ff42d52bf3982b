/*
 * Saves generated files under one root folder, rewriting only those whose bytes changed, and lists
 * them in a JSON manifest. Write claims each relative path in written_, stores the bytes and
 * appends an entry to entries_. WriteManifest saves those entries, and PruneStale uses written_ to
 * decide which files in the asset folders to keep. Both therefore belong after the last Write:
 * pruning earlier would delete files that have yet to be claimed.
 */
#include "contentgen/ContentWriter.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace lather::contentgen {

namespace {

// The cheap size check comes first, so contents are read only when the lengths agree. A missing or
// unreadable size answers false, which makes the caller write the file again.
bool SameContent(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return existing == bytes;
}

}  // namespace

ContentWriter::ContentWriter(std::filesystem::path root) : root_(std::move(root)) {}

bool ContentWriter::Write(const std::string& relativePath, const std::string& kind,
                          const std::vector<uint8_t>& bytes, nlohmann::json entry, std::string& error) {
    // The path is claimed before any disk work, so it stays claimed when the write fails and
    // PruneStale leaves the older file alone. PruneStale compares plain text such as
    // "meshes/a.glb", so paths need forward slashes.
    if (!written_.insert(relativePath).second) {
        error = relativePath + " is generated twice: two assets share one name";
        return false;
    }
    const std::filesystem::path path = root_ / relativePath;
    if (SameContent(path, bytes)) {
        ++filesUnchanged_;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
        // Write beside and rename, so a reader never sees half a file.
        const std::filesystem::path temp = path.string() + ".tmp";
        {
            // The inner block closes the stream before the rename, since Windows refuses to rename
            // a file that is still open this way.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) {
                error = "cannot write " + temp.string();
                return false;
            }
        }
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            error = "cannot replace " + path.string() + ": " + ec.message();
            return false;
        }
        ++filesWritten_;
    }
    // Anything but an object is replaced by an empty one. Path and kind are set last, so they win
    // over the same keys from the caller.
    if (!entry.is_object()) entry = nlohmann::json::object();
    entry["path"] = relativePath;
    entry["kind"] = kind;
    entries_.push_back(std::move(entry));
    return true;
}

// Files appear in the order of the Write calls, so a stable call order gives identical text and
// lets WriteManifest skip the disk.
nlohmann::json ContentWriter::Manifest() const {
    return {{"version", 1}, {"generator", "contentgen"}, {"files", entries_}};
}

// Bypasses Write, so the manifest neither lists itself nor changes the counters.
bool ContentWriter::WriteManifest(std::string& error) {
    const std::string text = Manifest().dump(2) + "\n";
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::filesystem::path path = root_ / "manifest.json";
    if (SameContent(path, bytes)) return true;
    std::error_code ec;
    std::filesystem::create_directories(root_, ec);
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Returns the number of files removed, or -1 on failure, when earlier removals stand. Subfolders
// are not searched.
int ContentWriter::PruneStale(std::string& error) {
    int removed = 0;
    for (const char* folder : {"meshes", "materials", "textures", "sprites", "sounds"}) {
        const std::filesystem::path dir = root_ / folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        // Paths are collected first because deleting during the walk could change what the
        // iterator visits.
        std::vector<std::filesystem::path> stale;
        for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
            if (!item.is_regular_file()) continue;
            const std::string relative = std::string(folder) + "/" + item.path().filename().string();
            if (written_.count(relative) == 0) stale.push_back(item.path());
        }
        for (const std::filesystem::path& path : stale) {
            if (!std::filesystem::remove(path, ec) || ec) {
                error = "cannot remove stale " + path.string() + ": " + ec.message();
                return -1;
            }
            ++removed;
        }
    }
    return removed;
}

}  // namespace lather::contentgen
