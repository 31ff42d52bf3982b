#pragma once

// Meshes in files, by extension: PLY (ASCII or binary little-endian) and Wavefront OBJ.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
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
    bool Write(const std::string& path, std::string& error) const;
};

}  // namespace Kerfline::Tool
