#pragma once

// Meshes in files, by extension: PLY (ASCII or binary little-endian) and Wavefront OBJ.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Kerfline::Tool {

struct MeshFile {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;          // empty or one per position
    std::vector<glm::vec3> normals;      // empty or one per position
    std::vector<std::uint32_t> indices;  // three per triangle

    // "ply", "obj", or "" for any other extension.
    static std::string Format(const std::string& path);
    // Reads path; false with a message naming the file, the line or byte and what is wrong.
    static bool Read(const std::string& path, MeshFile& mesh, std::string& error);
    // Reads a whole file's bytes in format ("ply" or "obj"); name stands for the file in messages.
    // Every count in the file is checked against the bytes that follow before anything is sized
    // by it, so a file can only make the reader hold about as much as the file itself.
    static bool Parse(std::string_view bytes, const std::string& format, const std::string& name,
                      MeshFile& mesh, std::string& error);
    bool Write(const std::string& path, std::string& error) const;
};

}  // namespace Kerfline::Tool
