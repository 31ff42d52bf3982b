#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace lather::contentgen {

// Writes the generated files under one output folder, touching only files whose bytes changed so
// that the build stays incremental, and collects the manifest entries.
class ContentWriter {
public:
    explicit ContentWriter(std::filesystem::path root);

    // Writes `relativePath` (with '/' separators) and records `entry` for it in the manifest; the entry
    // gets "path" and "kind" added. Returns false with `error` set when the file cannot be written or
    // when the path was already written in this run (two assets must never share a file).
    bool Write(const std::string& relativePath, const std::string& kind, const std::vector<uint8_t>& bytes,
               nlohmann::json entry, std::string& error);

    // The manifest: {"version": 1, "files": [ ... every entry in the order written ... ]}.
    nlohmann::json Manifest() const;
    bool WriteManifest(std::string& error);

    // Removes files left in the generated folders (meshes, materials, textures, sprites, sounds) by
    // assets that this run no longer makes. Files elsewhere under the root are never touched.
    int PruneStale(std::string& error);

    bool WasWritten(const std::string& relativePath) const { return written_.count(relativePath) > 0; }

    int FilesWritten() const { return filesWritten_; }
    int FilesUnchanged() const { return filesUnchanged_; }

private:
    std::filesystem::path root_;
    nlohmann::json entries_ = nlohmann::json::array();
    std::set<std::string> written_;
    int filesWritten_ = 0;
    int filesUnchanged_ = 0;
};

}  // namespace lather::contentgen
