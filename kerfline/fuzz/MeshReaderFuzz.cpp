// libFuzzer target: any bytes through kerfline-slice's PLY and OBJ readers. Nothing may crash, a
// file may only make the reader hold about as much as the file itself, and a mesh that is read must
// be one the slicer takes as it is.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MeshFile.h"

namespace {

// Names the broken property before stopping, so that a crash report says what went wrong.
#define Require(condition)                                                                     \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "kerfline_mesh_reader_fuzz: %s does not hold\n", #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// The first byte picks the format ('o' for OBJ, anything else PLY); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string format = data[0] == 'o' ? "obj" : "ply";
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Kerfline::Tool::MeshFile mesh;
    std::string error;
    if (!Kerfline::Tool::MeshFile::Parse(bytes, format, "input", mesh, error)) {
        Require(!error.empty());
        Require(mesh.positions.empty() && mesh.indices.empty());
        return 0;
    }
    // A vertex takes a few bytes at least, a triangle of a fanned face one index more.
    Require(mesh.positions.size() <= bytes.size());
    Require(mesh.indices.size() <= 3 * bytes.size());
    Require(mesh.indices.size() % 3 == 0);
    Require(mesh.uvs.empty() || mesh.uvs.size() == mesh.positions.size());
    Require(mesh.normals.empty() || mesh.normals.size() == mesh.positions.size());
    for (const std::uint32_t i : mesh.indices) {
        Require(i < mesh.positions.size());
    }
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        Require(Finite(mesh.positions[v]));
        Require(mesh.normals.empty() || Finite(mesh.normals[v]));
    }
    return 0;
}
