// kerfline-slice: cuts a mesh file with a plane into two mesh files and prints a one-line summary.
//
//   kerfline-slice IN --point X Y Z --normal X Y Z [--cap convex|exact] [--threads N] [--json]
//                  --upper OUT --lower OUT
//   kerfline-slice --version
//
// Meshes are PLY or OBJ by their extension. Exit 0 when done (also when the plane misses; nothing
// is written then), 2 for a bad option, 1 for a mesh that cannot be read, cut or written. Options
// may come in any order. With --json a failure is one line of JSON on stdout instead of a message
// on stderr, with the same exit code.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "MeshFile.h"
#include "kerfline/Slicer.h"

namespace {

using Kerfline::Tool::MeshFile;

#ifndef KERFLINE_VERSION
#define KERFLINE_VERSION "unknown"
#endif

constexpr const char* kUsage =
    "usage: kerfline-slice IN --point X Y Z --normal X Y Z [--cap convex|exact] [--threads N] [--json] "
    "--upper OUT --lower OUT\n       kerfline-slice --version";

// Whether failures are reported as JSON; set before anything can fail.
bool gJson = false;

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Reports a failure and gives its exit code.
int Failure(int code, const std::string& message) {
    if (gJson) {
        std::printf("{\"error\":%s,\"exitCode\":%d}\n", JsonString(message).c_str(), code);
    } else {
        std::fprintf(stderr, "kerfline-slice: %s\n", message.c_str());
        if (code == 2) std::fprintf(stderr, "%s\n", kUsage);
    }
    return code;
}

// The has flags are separate because (0, 0, 0) is a valid point, and so that a missing normal and
// a zero one get different messages.
struct Arguments {
    std::string in;
    std::string upper;
    std::string lower;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    bool hasPoint = false;
    bool hasNormal = false;
    Kerfline::SliceOptions options;
};

int BadOption(const std::string& message) {
    return Failure(2, message);
}

bool Number(const char* text, float& value) {
    char* end = nullptr;
    value = std::strtof(text, &end);
    // Text without a number leaves end at the start, "1.5x" leaves it at the x, and "nan", "inf"
    // or an overflowing "1e99" fail the last test. The value is overwritten even when the result
    // is false.
    return end != text && *end == '\0' && std::isfinite(value);
}

// 0 when parsed, else the exit code.
int Parse(int argc, char** argv, Arguments& args) {
    auto vector = [&](int& i, const std::string& name, glm::vec3& v) {
        if (i + 3 >= argc) return false;
        for (int k = 0; k < 3; ++k) {
            if (!Number(argv[i + 1 + k], v[k])) return false;
        }
        i += 3;
        (void)name;
        return true;
    };
    // The cap mode chooses several options at once; it is applied after the loop so that it never
    // undoes an option given before it (--threads 4 --cap convex).
    std::string cap = "convex";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", kUsage);
            return -1;
        }
        if (arg == "--version") {
            std::printf(gJson ? "{\"version\":\"%s\"}\n" : "kerfline-slice %s\n", KERFLINE_VERSION);
            return -1;
        }
        if (arg == "--json") {
            continue;
        }
        if (arg == "--point") {
            if (!vector(i, arg, args.point)) return BadOption("--point needs three numbers");
            args.hasPoint = true;
        } else if (arg == "--normal") {
            if (!vector(i, arg, args.normal)) return BadOption("--normal needs three numbers");
            args.hasNormal = true;
        } else if (arg == "--cap") {
            cap = i + 1 < argc ? argv[++i] : "";
            if (cap != "convex" && cap != "exact") {
                return BadOption("--cap is convex or exact, not \"" + cap + "\"");
            }
        } else if (arg == "--threads") {
            const std::string count = i + 1 < argc ? argv[++i] : "";
            char* end = nullptr;
            const long n = std::strtol(count.c_str(), &end, 10);
            if (count.empty() || *end != '\0' || n < 1 || n > 256) {
                return BadOption("--threads needs a count from 1 to 256, not \"" + count + "\"");
            }
            args.options.threads = static_cast<std::uint32_t>(n);
        } else if (arg == "--upper" || arg == "--lower") {
            if (i + 1 >= argc) return BadOption(arg + " needs a file name");
            (arg == "--upper" ? args.upper : args.lower) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return BadOption("unknown option " + arg);
        } else if (args.in.empty()) {
            args.in = arg;
        } else {
            return BadOption("one input mesh only; \"" + arg + "\" is a second");
        }
    }
    if (cap == "exact") {
        // Closed, welded halves; the exact cut takes its band from the mesh's own size.
        args.options.cap = Kerfline::CapMode::Exact;
        args.options.weld = true;
    }
    if (args.in.empty()) return BadOption("no input mesh");
    if (!args.hasPoint || !args.hasNormal) return BadOption("--point and --normal are both needed");
    if (glm::length(args.normal) == 0.0f) return BadOption("--normal must not be zero");
    if (args.upper.empty() || args.lower.empty()) return BadOption("--upper and --lower are both needed");
    for (const std::string& file : {args.in, args.upper, args.lower}) {
        if (MeshFile::Format(file).empty()) return BadOption("\"" + file + "\" is neither .ply nor .obj");
    }
    return 0;
}

// Closed: with equal positions taken as one vertex, every edge is run once each way.
bool IsClosed(const Kerfline::HullMesh& mesh) {
    // Positions are matched exactly, without a tolerance. The hash multiplies each coordinate
    // differently so that points with swapped coordinates, such as (1, 2, 3) and (3, 2, 1), tend
    // to get different values.
    struct Key {
        std::size_t operator()(const glm::vec3& p) const {
            return std::hash<float>()(p.x) * 73856093u ^ std::hash<float>()(p.y) * 19349663u ^
                   std::hash<float>()(p.z) * 83492791u;
        }
    };
    std::unordered_map<glm::vec3, std::uint32_t, Key> ids;
    auto id = [&](glm::vec3 p) {
        // The current size is the next free id; emplace ignores it when the position is already
        // known and returns the older one.
        return ids.emplace(p, static_cast<std::uint32_t>(ids.size())).first->second;
    };
    // Counts directed edges, with the start vertex in the upper 32 bits and the end in the lower.
    // One map serves all submeshes, since an edge may have its two triangles in different ones.
    std::unordered_map<std::uint64_t, int> edges;
    for (const auto& list : mesh.submeshes) {
        for (std::size_t j = 0; j + 2 < list.size(); j += 3) {
            const std::uint32_t v[3] = {id(mesh.positions[list[j]]), id(mesh.positions[list[j + 1]]),
                                        id(mesh.positions[list[j + 2]])};
            // A triangle with two equal corners would add an edge from a vertex to itself and an
            // extra run of another edge both ways.
            if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
            for (int k = 0; k < 3; ++k) {
                ++edges[(static_cast<std::uint64_t>(v[k]) << 32) | v[(k + 1) % 3]];
            }
        }
    }
    for (const auto& [edge, count] : edges) {
        // Swapping the halves turns the edge 1→2 into 2→1. A border edge has no reverse, and a
        // doubled triangle or a neighbour wound the wrong way gives a count of 2; each of these
        // makes the mesh open.
        const auto reverse = edges.find((edge << 32) | (edge >> 32));
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    // The loop finds nothing wrong in a mesh without triangles, so that case is ruled out here.
    return !edges.empty();
}

// The cap's area, from the lower hull's cap triangles along the unit normal.
double CapArea(const Kerfline::HullMesh& lower, glm::vec3 normal) {
    const glm::dvec3 n = glm::normalize(glm::dvec3(normal));
    // The cap's vertices are the last ones in the array: with 30 positions, 4 of them cap
    // vertices, the cap starts at 26. The first index of a triangle then decides whether it
    // belongs to the cap, and without cap vertices the area is 0.
    const std::size_t capStart = lower.positions.size() - lower.capVertexCount;
    double area = 0.0;
    for (const auto& list : lower.submeshes) {
        for (std::size_t j = 0; j + 2 < list.size(); j += 3) {
            if (list[j] < capStart) continue;
            const glm::dvec3 a(lower.positions[list[j]]);
            const glm::dvec3 b(lower.positions[list[j + 1]]);
            const glm::dvec3 c(lower.positions[list[j + 2]]);
            // Signed: triangles facing along the normal add and those facing against it subtract.
            // With the normal up, (0, 0, 0), (0, 0, 1), (1, 0, 0) adds 0.5.
            area += 0.5 * glm::dot(glm::cross(b - a, c - a), n);
        }
    }
    return area;
}

// What the cut was asked for, so that a script's log says how each file was made.
std::string Settings(const Arguments& args) {
    return std::string("\"cap\":\"") + (args.options.cap == Kerfline::CapMode::Exact ? "exact" : "convex") +
           "\",\"threads\":" + std::to_string(args.options.threads);
}

MeshFile ToFile(const Kerfline::HullMesh& hull) {
    MeshFile file;
    file.positions = hull.positions;
    file.uvs = hull.uvs;
    file.normals = hull.normals;
    // The submeshes index one shared vertex array, so their lists can be joined without shifting
    // an index. The division into submeshes is not kept.
    for (const auto& list : hull.submeshes) file.indices.insert(file.indices.end(), list.begin(), list.end());
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        gJson = gJson || std::string(argv[i]) == "--json";
    }
    Arguments args;
    if (const int code = Parse(argc, argv, args); code != 0) {
        return code < 0 ? 0 : code;
    }
    MeshFile mesh;
    std::string error;
    if (!MeshFile::Read(args.in, mesh, error)) {
        return Failure(1, error);
    }
    const std::span<const std::uint32_t> submeshes[] = {mesh.indices};
    const Kerfline::MeshView view{mesh.positions, mesh.uvs, mesh.normals, {}, submeshes};
    Kerfline::SlicedHull out;
    const Kerfline::Plane plane(args.point, args.normal);
    const Kerfline::SliceResult result =
        Kerfline::Slicer::Slice(view, plane, Kerfline::TextureRegion(), 1, out, args.options);
    if (result.isError()) {
        return Failure(1, args.in + ": " + result.Message());
    }
    if (!result.isCut()) {
        std::printf(
            "{\"cut\":false,\"upper\":{\"triangles\":0,\"closed\":false},\"lower\":{\"triangles\":0,"
            "\"closed\":false},"
            "\"capArea\":0,%s}\n",
            Settings(args).c_str());
        return 0;
    }
    const Kerfline::HullMesh empty;
    const Kerfline::HullMesh& upper = out.upperHull() ? *out.upperHull() : empty;
    const Kerfline::HullMesh& lower = out.lowerHull() ? *out.lowerHull() : empty;
    for (const auto& [file, hull] : {std::pair{&args.upper, &upper}, std::pair{&args.lower, &lower}}) {
        if (!ToFile(*hull).Write(*file, error)) {
            return Failure(1, error);
        }
    }
    std::printf(
        "{\"cut\":true,\"upper\":{\"triangles\":%zu,\"closed\":%s},\"lower\":{\"triangles\":%zu,\"closed\":%"
        "s},"
        "\"capArea\":%.17g,%s}\n",
        upper.TriangleCount(), IsClosed(upper) ? "true" : "false", lower.TriangleCount(),
        IsClosed(lower) ? "true" : "false", CapArea(lower, args.normal), Settings(args).c_str());
    return 0;
}
