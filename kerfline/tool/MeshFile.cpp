// PLY and OBJ reading and writing: faces fanned into triangles, OBJ corners with their own texture
// coordinate or normal made vertices of their own.
#include "MeshFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace Kerfline::Tool {
namespace {

// Characters pass through unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The result is false in every case, so a reader can set the message and leave in one statement:
// return Fail(...). ReadObj passes "path line N" as the path to place the message at a line.
bool Fail(std::string& error, const std::string& path, const std::string& what) {
    error = path + ": " + what;
    return false;
}

// A PLY property: its name, its type's size, and for a list its count and item types.
struct Property {
    std::string name;
    std::string type;
    // When false, type is the type of the single value and countType stays empty. When true, type
    // is that of the items.
    bool list = false;
    std::string countType;
};
// One header block: count items follow in the body, each holding the properties in the order
// declared. The body has no markers of its own, so both orders are needed to find any value.
struct Element {
    std::string name;
    std::size_t count = 0;
    std::vector<Property> properties;
};

// Zero means the type name is unknown. ReadPly turns such a property away while still in the
// header, so ReadBinary is called just with names listed here and at most 8 bytes.
std::size_t TypeSize(const std::string& t) {
    if (t == "char" || t == "uchar" || t == "int8" || t == "uint8") return 1;
    if (t == "short" || t == "ushort" || t == "int16" || t == "uint16") return 2;
    if (t == "int" || t == "uint" || t == "float" || t == "int32" || t == "uint32" || t == "float32")
        return 4;
    if (t == "double" || t == "float64") return 8;
    return 0;
}

// Reads one value of type t and widens it to double, which holds each of these integer and float
// types exactly. A short read is not reported here: the stream goes into its failed state, and
// ReadPly tests that once per item.
double ReadBinary(std::istream& in, const std::string& t) {
    unsigned char b[8] = {};
    in.read(reinterpret_cast<char*>(b), static_cast<std::streamsize>(TypeSize(t)));
    // The argument serves to pick the type; its value is overwritten. Copying with memcpy avoids
    // reading the byte buffer through a pointer of another type. The bytes are taken in the
    // machine's own order, which fits the file on a little-endian machine.
    auto as = [&](auto v) {
        std::memcpy(&v, b, sizeof v);
        return static_cast<double>(v);
    };
    if (t == "char" || t == "int8") return as(std::int8_t{});
    if (t == "uchar" || t == "uint8") return as(std::uint8_t{});
    if (t == "short" || t == "int16") return as(std::int16_t{});
    if (t == "ushort" || t == "uint16") return as(std::uint16_t{});
    if (t == "int" || t == "int32") return as(std::int32_t{});
    if (t == "uint" || t == "uint32") return as(std::uint32_t{});
    if (t == "float" || t == "float32") return as(float{});
    return as(double{});
}

// Works in two passes over one stream: the header is parsed into elements, then the body is read
// in that same order. Elements other than vertex and face are read too and their values dropped,
// since that is how the stream gets past them.
bool ReadPly(const std::string& path, MeshFile& mesh, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, path, "cannot be opened");
    std::string line;
    std::getline(in, line);
    if (line.rfind("ply", 0) != 0) return Fail(error, path, "is not a PLY file (no \"ply\" line)");
    bool binary = false;
    std::vector<Element> elements;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a header with CRLF line ends keeps its '\r'. Left
        // in place, it would become part of a word that ends the line, such as "end_header".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "format") {
            std::string format;
            words >> format;
            if (format == "binary_little_endian")
                binary = true;
            else if (format != "ascii")
                return Fail(error, path, "PLY format " + format + " is not read");
        } else if (word == "element") {
            Element e;
            words >> e.name >> e.count;
            elements.push_back(e);
        } else if (word == "property") {
            // A property belongs to the element declared last, so back() below needs at least one.
            if (elements.empty()) return Fail(error, path, "PLY property before any element");
            Property p;
            std::string type;
            words >> type;
            if (type == "list") {
                p.list = true;
                // A list line names the count type first, then the item type: "property list uchar
                // int vertex_indices" gives countType "uchar" and type "int".
                words >> p.countType >> p.type >> p.name;
            } else {
                p.type = type;
                words >> p.name;
            }
            if (TypeSize(p.type) == 0 || (p.list && TypeSize(p.countType) == 0)) {
                return Fail(error, path, "PLY property type of \"" + p.name + "\" is unknown");
            }
            elements.back().properties.push_back(p);
        } else if (word == "end_header") {
            break;
        }
    }
    // The loop ends either at end_header with the stream still good, or because getline failed,
    // which is the case caught here.
    if (!in) return Fail(error, path, "PLY header has no end_header");
    std::size_t vertexCount = 0;
    for (const Element& e : elements) {
        const bool isVertex = e.name == "vertex";
        const bool isFace = e.name == "face";
        // Faces are checked against this count, so the vertex element has to come before the face
        // element; otherwise the count is still 0 and the first triangle is refused.
        if (isVertex) vertexCount = e.count;
        // Positions of the wanted properties within the element, -1 for absent. Looking them up by
        // name lets the file declare them in any order and with others in between.
        int xyz[3] = {-1, -1, -1}, nxyz[3] = {-1, -1, -1}, uv[2] = {-1, -1};
        for (std::size_t k = 0; k < e.properties.size(); ++k) {
            const std::string& n = e.properties[k].name;
            const int i = static_cast<int>(k);
            if (n == "x")
                xyz[0] = i;
            else if (n == "y")
                xyz[1] = i;
            else if (n == "z")
                xyz[2] = i;
            else if (n == "nx")
                nxyz[0] = i;
            else if (n == "ny")
                nxyz[1] = i;
            else if (n == "nz")
                nxyz[2] = i;
            else if (n == "u" || n == "s" || n == "texture_u")
                uv[0] = i;
            else if (n == "v" || n == "t" || n == "texture_v")
                uv[1] = i;
        }
        // Besides giving a clear message, this keeps -1 from being used as an index into values
        // below.
        if (isVertex && (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0))
            return Fail(error, path, "PLY vertices lack x, y or z");
        // Normals and texture coordinates are taken only when complete, so those arrays end up
        // with one entry per position or none.
        const bool hasNormal = nxyz[0] >= 0 && nxyz[1] >= 0 && nxyz[2] >= 0;
        const bool hasUv = uv[0] >= 0 && uv[1] >= 0;
        std::vector<double> values;
        for (std::size_t item = 0; item < e.count; ++item) {
            values.clear();
            std::vector<double> list;
            if (!binary) {
                if (!std::getline(in, line))
                    return Fail(error, path, "PLY " + e.name + " " + std::to_string(item) + " is missing");
            }
            std::istringstream words(line);
            for (const Property& p : e.properties) {
                if (p.list) {
                    double count = 0;
                    if (binary)
                        count = ReadBinary(in, p.countType);
                    else
                        words >> count;
                    // Items of lists that are not wanted are still read, because the next property
                    // starts right after them.
                    for (int c = 0; c < static_cast<int>(count); ++c) {
                        double v = 0;
                        if (binary)
                            v = ReadBinary(in, p.type);
                        else
                            words >> v;
                        if (isFace && (p.name == "vertex_indices" || p.name == "vertex_index"))
                            list.push_back(v);
                    }
                    // A placeholder for the list keeps values[k] in step with properties[k], which
                    // the xyz, nxyz and uv positions rely on.
                    values.push_back(0.0);
                } else {
                    double v = 0;
                    if (binary)
                        v = ReadBinary(in, p.type);
                    else
                        words >> v;
                    values.push_back(v);
                }
            }
            // One test covers the whole item. In ASCII, reaching the end of the line with the last
            // number is fine; words fails only when a number is missing or malformed.
            if (!in || (!binary && words.fail())) {
                return Fail(error, path, "PLY " + e.name + " " + std::to_string(item) + " cannot be read");
            }
            if (isVertex) {
                mesh.positions.emplace_back(values[static_cast<std::size_t>(xyz[0])],
                                            values[static_cast<std::size_t>(xyz[1])],
                                            values[static_cast<std::size_t>(xyz[2])]);
                if (hasNormal) {
                    mesh.normals.emplace_back(values[static_cast<std::size_t>(nxyz[0])],
                                              values[static_cast<std::size_t>(nxyz[1])],
                                              values[static_cast<std::size_t>(nxyz[2])]);
                }
                if (hasUv)
                    mesh.uvs.emplace_back(values[static_cast<std::size_t>(uv[0])],
                                          values[static_cast<std::size_t>(uv[1])]);
            } else if (isFace) {
                // A fan around the first corner: the list 4 5 6 7 gives triangles 4 5 6 and 4 6 7.
                // A list of fewer than three gives none and is no error.
                for (std::size_t c = 2; c < list.size(); ++c) {
                    for (const double v : {list[0], list[c - 1], list[c]}) {
                        // Compared as double, before the narrowing to 32 bits, so that a negative
                        // or too large index cannot wrap into a valid one.
                        if (v < 0 || v >= static_cast<double>(vertexCount)) {
                            return Fail(error, path,
                                        "PLY face " + std::to_string(item) + " names vertex " +
                                            std::to_string(static_cast<long long>(v)) + " of " +
                                            std::to_string(vertexCount));
                        }
                        mesh.indices.push_back(static_cast<std::uint32_t>(v));
                    }
                }
            }
        }
    }
    return true;
}

// OBJ numbers positions, texture coordinates and normals separately, while MeshFile has one index
// per vertex. Faces are therefore collected as distinct corner triples first, and the vertex
// arrays are built from these at the end. Lines with other tags, and blank ones, are skipped.
bool ReadObj(const std::string& path, MeshFile& mesh, std::string& error) {
    std::ifstream in(path);
    if (!in) return Fail(error, path, "cannot be opened");
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> vt;
    std::vector<glm::vec3> vn;
    // Maps a resolved position/texture/normal triple to its vertex number, which is its place in
    // used. A cube with 8 positions and 6 face normals comes out as 24 vertices, as each position
    // meets three normals.
    std::map<std::tuple<long, long, long>, std::uint32_t> corners;
    // References count from 1 as in the file; 0 in vt or vn means the corner has none.
    struct Corner {
        long v, vt, vn;
    };
    std::vector<Corner> used;
    std::vector<std::uint32_t> face;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        const std::string at = path + " line " + std::to_string(number);
        if (tag == "v") {
            glm::vec3 p;
            if (!(words >> p.x >> p.y >> p.z)) return Fail(error, at, "a vertex needs three numbers");
            v.push_back(p);
        } else if (tag == "vt") {
            glm::vec2 t;
            if (!(words >> t.x >> t.y)) return Fail(error, at, "a texture coordinate needs two numbers");
            vt.push_back(t);
        } else if (tag == "vn") {
            glm::vec3 n;
            if (!(words >> n.x >> n.y >> n.z)) return Fail(error, at, "a normal needs three numbers");
            vn.push_back(n);
        } else if (tag == "f") {
            face.clear();
            std::string corner;
            while (words >> corner) {
                long ref[3] = {0, 0, 0};
                std::size_t from = 0;
                // Splits "v/vt/vn" at the slashes, leaving 0 for an empty or absent part: "3//7"
                // gives 3, 0, 7 and "3" gives 3, 0, 0. With a trailing slash, from equals the
                // size, where substr still yields an empty string.
                for (int k = 0; k < 3 && from <= corner.size(); ++k) {
                    const std::size_t slash = corner.find('/', from);
                    const std::string part =
                        corner.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
                    if (!part.empty()) {
                        char* end = nullptr;
                        ref[k] = std::strtol(part.c_str(), &end, 10);
                        // strtol stops at the first character it cannot use, so anything left over
                        // means the part was not a whole number.
                        if (*end != '\0')
                            return Fail(error, at, "face corner \"" + corner + "\" is not a number");
                    }
                    if (slash == std::string::npos) break;
                    from = slash + 1;
                }
                // Sizes as of this line, because negative references count back from what has been
                // read so far. With 4 positions, -1 becomes -1 + 4 + 1 = 4, the last one. A
                // reference to an element defined further down is refused.
                const long counts[3] = {static_cast<long>(v.size()), static_cast<long>(vt.size()),
                                        static_cast<long>(vn.size())};
                for (int k = 0; k < 3; ++k) {
                    if (ref[k] < 0) ref[k] += counts[k] + 1;  // counted back from the last one
                    if ((k == 0 && ref[k] == 0) || ref[k] < 0 || ref[k] > counts[k]) {
                        return Fail(error, at,
                                    "face corner \"" + corner + "\" names an element that does not exist");
                    }
                }
                // emplace leaves an existing entry alone, so a repeated triple returns its earlier
                // number. A new one gets used.size(), which is where the push_back below puts it.
                // As references are resolved by now, -1 and 4 can share a vertex.
                auto [it, added] = corners.emplace(std::make_tuple(ref[0], ref[1], ref[2]),
                                                   static_cast<std::uint32_t>(used.size()));
                if (added) used.push_back({ref[0], ref[1], ref[2]});
                face.push_back(it->second);
            }
            if (face.size() < 3) return Fail(error, at, "a face needs three corners");
            for (std::size_t c = 2; c < face.size(); ++c) {
                mesh.indices.insert(mesh.indices.end(), {face[0], face[c - 1], face[c]});
            }
        }
    }
    // A single corner without a texture coordinate drops them for the whole mesh, as the array
    // must be empty or match the positions. Normals follow the same rule.
    const bool allUv =
        !used.empty() && std::all_of(used.begin(), used.end(), [](const Corner& c) { return c.vt > 0; });
    const bool allNormal =
        !used.empty() && std::all_of(used.begin(), used.end(), [](const Corner& c) { return c.vn > 0; });
    // The order of used must be kept, since the indices already stored refer to it. Positions that
    // no face names do not reach the mesh.
    for (const Corner& c : used) {
        mesh.positions.push_back(v[static_cast<std::size_t>(c.v - 1)]);
        if (allUv) mesh.uvs.push_back(vt[static_cast<std::size_t>(c.vt - 1)]);
        if (allNormal) mesh.normals.push_back(vn[static_cast<std::size_t>(c.vn - 1)]);
    }
    return true;
}

}  // namespace

// "Part.PLY" gives "ply". A dot in a folder name does no harm: "a.b/part" yields "b/part", which
// matches neither format and so gives "".
std::string MeshFile::Format(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
    return ext == "ply" || ext == "obj" ? ext : "";
}

// Clears mesh before reading, so nothing of its former contents remains; after a failure it may
// hold part of the file. Any extension other than ply is read as OBJ, and Write makes the same
// choice.
bool MeshFile::Read(const std::string& path, MeshFile& mesh, std::string& error) {
    mesh = MeshFile{};
    return Format(path) == "ply" ? ReadPly(path, mesh, error) : ReadObj(path, mesh, error);
}

bool MeshFile::Write(const std::string& path, std::string& error) const {
    // Binary mode keeps the stream from expanding newline bytes on Windows, which would shift the
    // PLY data.
    std::ofstream out(path, std::ios::binary);
    if (!out) return Fail(error, path, "cannot be written");
    // An array whose size differs from the positions is left out of the file instead of being
    // indexed past its end.
    const bool uv = uvs.size() == positions.size() && !uvs.empty();
    const bool normal = normals.size() == positions.size() && !normals.empty();
    if (Format(path) == "ply") {
        out << "ply\nformat binary_little_endian 1.0\ncomment kerfline-slice\nelement vertex "
            << positions.size() << "\nproperty float x\nproperty float y\nproperty float z\n";
        if (normal) out << "property float nx\nproperty float ny\nproperty float nz\n";
        if (uv) out << "property float u\nproperty float v\n";
        // The division drops an incomplete last triangle, as do the loops below: 7 indices give a
        // count of 2 and two faces written.
        out << "element face " << indices.size() / 3
            << "\nproperty list uchar uint vertex_indices\nend_header\n";
        // The fields must follow in the order the header declared them: position, normal, texture
        // coordinate. With both extras a vertex takes 12 + 12 + 8 = 32 bytes.
        for (std::size_t i = 0; i < positions.size(); ++i) {
            out.write(reinterpret_cast<const char*>(&positions[i]), sizeof(glm::vec3));
            if (normal) out.write(reinterpret_cast<const char*>(&normals[i]), sizeof(glm::vec3));
            if (uv) out.write(reinterpret_cast<const char*>(&uvs[i]), sizeof(glm::vec2));
        }
        const unsigned char three = 3;
        // Each face is 13 bytes: the count as one uchar, then three 4-byte indices with no
        // padding.
        for (std::size_t j = 0; j + 2 < indices.size(); j += 3) {
            out.write(reinterpret_cast<const char*>(&three), 1);
            out.write(reinterpret_cast<const char*>(&indices[j]), 3 * sizeof(std::uint32_t));
        }
    } else {
        // Nine significant digits are enough for a float to read back as the same value.
        out.precision(9);
        for (const glm::vec3& p : positions) out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
        for (const glm::vec2& t : uv ? uvs : std::vector<glm::vec2>{})
            out << "vt " << t.x << ' ' << t.y << '\n';
        for (const glm::vec3& n : normal ? normals : std::vector<glm::vec3>{})
            out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
        for (std::size_t j = 0; j + 2 < indices.size(); j += 3) {
            out << 'f';
            for (std::size_t k = 0; k < 3; ++k) {
                // OBJ counts from 1. One number serves all three references because the arrays run
                // in parallel: index 1 is written as "2/2/2" with both, "2/2" with texture
                // coordinates only, "2//2" with normals only.
                const std::uint32_t i = indices[j + k] + 1;
                out << ' ' << i;
                if (uv || normal)
                    out << '/' << (uv ? std::to_string(i) : "") << (normal ? "/" + std::to_string(i) : "");
            }
            out << '\n';
        }
    }
    // Pushes out buffered data before the check, so that a full disk, for example, is reported
    // here; an error while the destructor closes the file would go unnoticed.
    out.flush();
    if (!out) return Fail(error, path, "could not be written completely");
    return true;
}

}  // namespace Kerfline::Tool
