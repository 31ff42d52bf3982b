// PLY and OBJ reading and writing: faces fanned into triangles, OBJ corners with their own texture
// coordinate or normal made vertices of their own. Files are read whole and parsed in memory, every
// count bounded by the bytes that follow it.
#include "MeshFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace Kerfline::Tool {
namespace {

// tolower is defined only for EOF and the values of unsigned char, so each character is taken as
// one; a plain char may be negative for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Fail(std::string& error, const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

// Lines and whitespace-separated words of a file held in memory.
class Text {
public:
    // from is where reading starts, and lines are counted from there too, whatever came before it.
    // The bytes are only viewed, so they must outlive this object and the lines and words taken
    // from it.
    explicit Text(std::string_view bytes, std::size_t from = 0) : m_bytes(bytes), m_pos(from) {}

    // The next line without its end (\n or \r\n); false at the end of the bytes.
    bool NextLine(std::string_view& line) {
        if (m_pos >= m_bytes.size()) {
            return false;
        }
        // The last line may lack its newline: it then runs to the end of the bytes. A newline that
        // ends the bytes opens no further empty line.
        const std::size_t end = m_bytes.find('\n', m_pos);
        const std::size_t stop = end == std::string_view::npos ? m_bytes.size() : end;
        line = m_bytes.substr(m_pos, stop - m_pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        m_pos = end == std::string_view::npos ? m_bytes.size() : end + 1;
        ++m_line;
        return true;
    }
    std::size_t LineNumber() const { return m_line; }
    std::size_t Position() const { return m_pos; }
    std::size_t Left() const { return m_bytes.size() - m_pos; }

private:
    std::string_view m_bytes;
    std::size_t m_pos;
    std::size_t m_line = 0;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Takes the next word off the front of line; false when none is left.
bool NextWord(std::string_view& line, std::string_view& word) {
    std::size_t from = 0;
    while (from < line.size() && IsSpace(line[from])) ++from;
    // word keeps its old value here. Callers that skip the result rely on this: a word that starts
    // out empty stays empty, and an empty PLY type is then refused as unknown.
    if (from == line.size()) {
        line = {};
        return false;
    }
    std::size_t to = from;
    while (to < line.size() && !IsSpace(line[to])) ++to;
    word = line.substr(from, to - from);
    line.remove_prefix(to);
    return true;
}

// A number in C's notation (nan and inf included: the callers say which values they take).
bool ParseNumber(std::string_view word, double& value) {
    // strtod needs a terminated string and word is a view into a larger text, so it is copied. The
    // buffer takes words of up to 63 characters; a longer one is refused, not cut short.
    char buffer[64];
    if (word.empty() || word.size() >= sizeof buffer) return false;
    std::memcpy(buffer, word.data(), word.size());
    buffer[word.size()] = '\0';
    char* end = nullptr;
    value = std::strtod(buffer, &end);
    return end == buffer + word.size();
}

// A count in a header: decimal digits only, so "-1" or "1e9" is refused rather than wrapped.
bool ParseCount(std::string_view word, std::uint64_t& value) {
    // Eighteen digits reach at most 10^18 - 1, which 64 bits hold, so the sum below cannot
    // overflow.
    if (word.empty() || word.size() > 18) return false;
    value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// The finite test is needed because infinity equals its own floor and would otherwise pass as
// whole.
bool IsWhole(double v) {
    return std::isfinite(v) && v == std::floor(v);
}

// For error messages: whole values below 1e18 are printed in full, so 1234567 does not become
// 1.23457e+06 as %g would give. The limit keeps the cast within long long.
std::string Number(double v) {
    if (IsWhole(v) && std::abs(v) < 1e18) return std::to_string(static_cast<long long>(v));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// A PLY property: its name, its type, and for a list the type of its count.
struct Property {
    std::string name;
    std::string type;
    bool list = false;
    std::string countType;
};
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

// Size in bytes, with 0 for an unknown name. ParsePlyHeader refuses those, so the functions that
// read the body can divide by the size and step by it.
std::size_t TypeSize(const std::string& t) {
    if (t == "char" || t == "uchar" || t == "int8" || t == "uint8") return 1;
    if (t == "short" || t == "ushort" || t == "int16" || t == "uint16") return 2;
    if (t == "int" || t == "uint" || t == "float" || t == "int32" || t == "uint32" || t == "float32")
        return 4;
    if (t == "double" || t == "float64") return 8;
    return 0;
}

// One value of type t at bytes[at]; the caller has checked that it is there.
double DecodeBinary(std::string_view bytes, std::size_t at, const std::string& t) {
    unsigned char b[8] = {};
    std::memcpy(b, bytes.data() + at, TypeSize(t));
    // The argument only picks the type. Copying the bytes avoids a misaligned read, and a double
    // holds every one of these types exactly.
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

// Where a PLY item's values come from: the next line of an ASCII body, or the next bytes of a
// binary one. Either way a value that is not there is an error naming the line or the offset.
class PlyValues {
public:
    PlyValues(std::string_view bytes, std::size_t bodyStart, std::size_t headerLines, bool binary)
        : m_bytes(bytes),
          m_binary(binary),
          m_text(bytes, bodyStart),
          m_pos(bodyStart),
          m_headerLines(headerLines) {}

    bool binary() const { return m_binary; }
    std::size_t Left() const { return m_binary ? m_bytes.size() - m_pos : m_text.Left(); }

    // Starts an item: an ASCII item is one line.
    bool BeginItem() {
        // A binary item has no marker of its own, so nothing can fail here; missing bytes show up
        // in Next. The start is kept for Where.
        if (m_binary) {
            m_itemStart = m_pos;
            return true;
        }
        return m_text.NextLine(m_line);
    }
    // Words (ASCII) or bytes (binary) left in the item for a list's values.
    std::size_t Room() const { return m_binary ? m_bytes.size() - m_pos : (m_line.size() + 1) / 2; }

    // The type matters only for a binary body, where it sets how many bytes are taken. An ASCII
    // word is read as any number, so range and wholeness are left to the caller.
    bool Next(const std::string& type, double& value) {
        if (m_binary) {
            const std::size_t size = TypeSize(type);
            if (m_bytes.size() - m_pos < size) return false;
            value = DecodeBinary(m_bytes, m_pos, type);
            m_pos += size;
            return true;
        }
        std::string_view word;
        return NextWord(m_line, word) && ParseNumber(word, value);
    }

    // "line 14" or "byte offset 230", for the item being read.
    std::string Where() const {
        if (m_binary) return "byte offset " + std::to_string(m_itemStart);
        return "line " + std::to_string(m_headerLines + m_text.LineNumber());
    }

private:
    std::string_view m_bytes;
    bool m_binary;
    Text m_text;
    std::string_view m_line;
    std::size_t m_pos;
    std::size_t m_itemStart = 0;
    std::size_t m_headerLines;
};

// Reads up to and including end_header, which leaves text at the first byte of the body; ReadPly
// takes its body offset and line count from there. Keywords without a branch, such as comment, are
// skipped. binary is only ever set to true, so the caller starts it as false.
bool ParsePlyHeader(Text& text, const std::string& name, bool& binary, std::vector<Element>& elements,
                    std::string& error) {
    std::string_view line;
    if (!text.NextLine(line) || line != "ply")
        return Fail(error, name, "is not a PLY file (no \"ply\" line)");
    bool hasFormat = false;
    while (text.NextLine(line)) {
        const std::string at = name + " line " + std::to_string(text.LineNumber());
        std::string_view word;
        if (!NextWord(line, word)) continue;
        if (word == "format") {
            std::string_view format;
            NextWord(line, format);
            if (format == "binary_little_endian") {
                binary = true;
            } else if (format != "ascii") {
                return Fail(error, at, "PLY format " + std::string(format) + " is not read");
            }
            hasFormat = true;
        } else if (word == "element") {
            std::string_view elementName, count;
            Element e;
            if (!NextWord(line, elementName) || !NextWord(line, count) || !ParseCount(count, e.count)) {
                return Fail(error, at, "an element needs a name and a count of items");
            }
            e.name = std::string(elementName);
            elements.push_back(e);
        } else if (word == "property") {
            if (elements.empty()) return Fail(error, at, "PLY property before any element");
            Property p;
            std::string_view type, countType, itemType, propertyName;
            NextWord(line, type);
            if (type == "list") {
                p.list = true;
                NextWord(line, countType);
                NextWord(line, itemType);
                p.countType = std::string(countType);
                p.type = std::string(itemType);
            } else {
                p.type = std::string(type);
            }
            NextWord(line, propertyName);
            p.name = std::string(propertyName);
            if (TypeSize(p.type) == 0 || (p.list && TypeSize(p.countType) == 0)) {
                return Fail(error, at, "PLY property type of \"" + p.name + "\" is unknown");
            }
            elements.back().properties.push_back(p);
        } else if (word == "end_header") {
            if (!hasFormat) return Fail(error, at, "PLY header has no format line");
            return true;
        }
    }
    return Fail(error, name, "PLY header has no end_header");
}

// The least an item of e takes in the body: its fixed values and list counts (binary), or a word
// and a separator for each property (ASCII; a line even when it has none).
std::uint64_t MinimumItemSize(const Element& e, bool binary) {
    // Three float properties give 12 bytes in binary and 6 in ASCII; a list adds just its count,
    // as it may be empty.
    std::uint64_t size = 0;
    for (const Property& p : e.properties) {
        size += binary ? TypeSize(p.list ? p.countType : p.type) : 2;
    }
    return binary ? size : std::max<std::uint64_t>(size, 1);
}

// Walks the elements in header order and reads through the items of unwanted ones too, because
// only that tells where the next element begins. Vertices fill the mesh's lists, faces its
// indices. Face indices are checked against the vertices declared so far, so the vertex element
// must come first.
bool ReadPly(std::string_view bytes, const std::string& name, MeshFile& mesh, std::string& error) {
    Text header(bytes);
    bool binary = false;
    std::vector<Element> elements;
    if (!ParsePlyHeader(header, name, binary, elements, error)) return false;
    PlyValues values(bytes, header.Position(), header.LineNumber(), binary);
    std::uint64_t vertexCount = 0;
    bool seenVertices = false;
    std::vector<double> item;
    std::vector<double> list;
    for (const Element& e : elements) {
        const bool isVertex = e.name == "vertex";
        const bool isFace = e.name == "face";
        const std::uint64_t least = MinimumItemSize(e, binary);
        // Dividing avoids the overflow that count times size could bring. With 600 bytes left and
        // 12 per vertex, at most 50 vertices fit, so a declared 1000 is refused before memory is
        // reserved. The test for 0 covers a binary element without properties.
        if (least > 0 && e.count > values.Left() / least) {
            return Fail(error, name,
                        "PLY element \"" + e.name + "\" declares " + std::to_string(e.count) +
                            " items of at least " + std::to_string(least) + " bytes, but only " +
                            std::to_string(values.Left()) + " bytes follow");
        }
        if (isVertex) {
            if (seenVertices) return Fail(error, name, "PLY file has two vertex elements");
            if (e.count > 0xffffffffu)
                return Fail(error, name, "PLY file has more vertices than 32-bit indices reach");
            seenVertices = true;
            vertexCount = e.count;
        }
        int xyz[3] = {-1, -1, -1}, nxyz[3] = {-1, -1, -1}, uv[2] = {-1, -1};
        int indexList = -1;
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
            else if (e.properties[k].list && (n == "vertex_indices" || n == "vertex_index"))
                indexList = i;
        }
        if (isVertex && (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0))
            return Fail(error, name, "PLY vertices lack x, y or z");
        if (binary && e.properties.empty()) {
            continue;  // items of no bytes: nothing to read, however many
        }
        // A normal or texture coordinate counts only when complete: nx and ny without nz are read
        // but dropped.
        const bool hasNormal = nxyz[0] >= 0 && nxyz[1] >= 0 && nxyz[2] >= 0;
        const bool hasUv = uv[0] >= 0 && uv[1] >= 0;
        if (isVertex) {
            // Safe to size now: the count was held against the bytes that follow.
            mesh.positions.reserve(static_cast<std::size_t>(e.count));
            if (hasNormal) mesh.normals.reserve(static_cast<std::size_t>(e.count));
            if (hasUv) mesh.uvs.reserve(static_cast<std::size_t>(e.count));
        }
        for (std::uint64_t number = 0; number < e.count; ++number) {
            // Only a failure spells out which item it was.
            auto what = [&] { return "PLY " + e.name + " " + std::to_string(number); };
            auto failHere = [&](const std::string& detail) {
                return Fail(error, name + " " + values.Where(), what() + detail);
            };
            if (!values.BeginItem()) return Fail(error, name, what() + " is missing");
            item.clear();
            for (std::size_t k = 0; k < e.properties.size(); ++k) {
                const Property& p = e.properties[k];
                double v = 0.0;
                if (!values.Next(p.list ? p.countType : p.type, v)) {
                    return failHere(" cannot be read");
                }
                if (!p.list) {
                    item.push_back(v);
                    continue;
                }
                // A list's count is held against what is left of its line or of the file.
                const std::size_t itemSize = binary ? TypeSize(p.type) : 1;
                if (!IsWhole(v) || v < 0) {
                    return failHere(" has a list count of " + Number(v) + ", which is not a count");
                }
                // For a binary uint list with 12 bytes left, 12 / 4 allows a count of up to 3.
                // Past this test the count is whole, not negative and bounded, so the cast below
                // is exact.
                if (v > static_cast<double>(values.Room() / itemSize)) {
                    return failHere(" has a list of " + Number(v) + " values, more than the " +
                                    (binary ? "file" : "line") + " holds");
                }
                const auto count = static_cast<std::size_t>(v);
                if (static_cast<int>(k) == indexList) list.clear();
                for (std::size_t c = 0; c < count; ++c) {
                    double index = 0.0;
                    if (!values.Next(p.type, index)) {
                        return failHere(" cannot be read");
                    }
                    if (static_cast<int>(k) == indexList) list.push_back(index);
                }
                // A placeholder for the list keeps item[k] in step with e.properties[k]; without
                // it the properties after a list would be looked up one place off.
                item.push_back(0.0);
            }
            if (isVertex) {
                auto at = [&](int i) { return static_cast<float>(item[static_cast<std::size_t>(i)]); };
                const glm::vec3 p(at(xyz[0]), at(xyz[1]), at(xyz[2]));
                const glm::vec3 n =
                    hasNormal ? glm::vec3(at(nxyz[0]), at(nxyz[1]), at(nxyz[2])) : glm::vec3(0.0f);
                const glm::vec2 t = hasUv ? glm::vec2(at(uv[0]), at(uv[1])) : glm::vec2(0.0f);
                // Tested after narrowing: 1e300 is finite as a double but becomes infinite as a
                // float. Absent normals and coordinates are zero here and pass.
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
                    !std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) ||
                    !std::isfinite(t.x) || !std::isfinite(t.y)) {
                    return failHere(" has a value that is not a finite float");
                }
                mesh.positions.push_back(p);
                if (hasNormal) mesh.normals.push_back(n);
                if (hasUv) mesh.uvs.push_back(t);
            } else if (isFace && indexList >= 0) {
                for (const double v : list) {
                    if (!IsWhole(v)) {
                        return failHere(" has vertex index " + Number(v) + ", which is not a whole number");
                    }
                    // An index must lie from 0 to vertexCount - 1; when no vertices have been
                    // declared yet, none does. The count fits 32 bits, so the cast further down
                    // loses nothing.
                    if (v < 0 || v >= static_cast<double>(vertexCount)) {
                        return failHere(" names vertex " + Number(v) + " of " + std::to_string(vertexCount));
                    }
                }
                // A fan around the first corner: 4 5 6 7 gives 4 5 6 and 4 6 7. Fewer than three
                // corners give no triangle and no error.
                for (std::size_t c = 2; c < list.size(); ++c) {
                    for (const double v : {list[0], list[c - 1], list[c]}) {
                        mesh.indices.push_back(static_cast<std::uint32_t>(v));
                    }
                }
            }
        }
    }
    return true;
}

// OBJ numbers positions, texture coordinates and normals separately, while the mesh has one index
// for all three. Each distinct combination met in a face becomes one entry of used, and the
// indices refer to those. The vertices are written out at the end, once it is known which
// attributes every corner has.
bool ReadObj(std::string_view bytes, const std::string& name, MeshFile& mesh, std::string& error) {
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> vt;
    std::vector<glm::vec3> vn;
    // From 1-based references, 0 where absent, to a place in used. 1/1 and 1/2 share a position
    // but become two vertices; a second 1/1 finds the first again.
    std::map<std::tuple<long, long, long>, std::uint32_t> corners;
    struct Corner {
        long v, vt, vn;
    };
    std::vector<Corner> used;
    std::vector<std::uint32_t> face;
    Text text(bytes);
    std::string_view line;
    // Reads n finite numbers into out; a missing, malformed or non-finite one is an error.
    auto numbers = [&line](float* out, int n) {
        for (int k = 0; k < n; ++k) {
            std::string_view word;
            double value = 0.0;
            if (!NextWord(line, word) || !ParseNumber(word, value)) return false;
            out[k] = static_cast<float>(value);
            if (!std::isfinite(out[k])) return false;
        }
        return true;
    };
    while (text.NextLine(line)) {
        std::string_view tag;
        NextWord(line, tag);
        // Built only for a failure: most lines are read without one.
        auto at = [&] { return name + " line " + std::to_string(text.LineNumber()); };
        if (tag == "v") {
            glm::vec3 p;
            if (!numbers(&p.x, 3)) return Fail(error, at(), "a vertex needs three finite numbers");
            v.push_back(p);
        } else if (tag == "vt") {
            glm::vec2 t;
            if (!numbers(&t.x, 2)) return Fail(error, at(), "a texture coordinate needs two finite numbers");
            vt.push_back(t);
        } else if (tag == "vn") {
            glm::vec3 n;
            if (!numbers(&n.x, 3)) return Fail(error, at(), "a normal needs three finite numbers");
            vn.push_back(n);
        } else if (tag == "f") {
            face.clear();
            std::string_view word;
            while (NextWord(line, word)) {
                const std::string corner(word);
                long ref[3] = {0, 0, 0};
                std::size_t from = 0;
                // Splits at the slashes, leaving 0 for an empty or absent part: 7 gives 7, 0, 0
                // and 7//3 gives 7, 0, 3.
                for (int k = 0; k < 3 && from <= corner.size(); ++k) {
                    const std::size_t slash = corner.find('/', from);
                    const std::string part =
                        corner.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
                    if (!part.empty()) {
                        char* end = nullptr;
                        ref[k] = std::strtol(part.c_str(), &end, 10);
                        if (*end != '\0')
                            return Fail(error, at(), "face corner \"" + corner + "\" is not a number");
                    }
                    if (slash == std::string::npos) break;
                    from = slash + 1;
                }
                // Counts so far, not of the whole file, because a negative reference counts back
                // from the face's own line.
                const long counts[3] = {static_cast<long>(v.size()), static_cast<long>(vt.size()),
                                        static_cast<long>(vn.size())};
                for (int k = 0; k < 3; ++k) {
                    // With 8 positions, -1 becomes 8 and -8 becomes 1; -9 stays negative and is
                    // refused next.
                    if (ref[k] < 0 && ref[k] >= -counts[k]) ref[k] += counts[k] + 1;  // counted back
                    if ((k == 0 && ref[k] == 0) || ref[k] < 0 || ref[k] > counts[k]) {
                        return Fail(error, at(),
                                    "face corner \"" + corner + "\" names an element that does not exist");
                    }
                }
                // emplace leaves an existing entry alone, so it->second is the corner's place in
                // used whether it is new or not. The entry and the push must stay together, since
                // the size of used is the next number.
                auto [it, added] = corners.emplace(std::make_tuple(ref[0], ref[1], ref[2]),
                                                   static_cast<std::uint32_t>(used.size()));
                if (added) used.push_back({ref[0], ref[1], ref[2]});
                face.push_back(it->second);
            }
            if (face.size() < 3) return Fail(error, at(), "a face needs three corners");
            for (std::size_t c = 2; c < face.size(); ++c) {
                mesh.indices.insert(mesh.indices.end(), {face[0], face[c - 1], face[c]});
            }
        }
    }
    // The mesh's lists run in parallel, so one corner without a texture coordinate drops them for
    // all; a shorter list would pair values with the wrong vertices. Normals are judged on their
    // own.
    const bool allUv =
        !used.empty() && std::all_of(used.begin(), used.end(), [](const Corner& c) { return c.vt > 0; });
    const bool allNormal =
        !used.empty() && std::all_of(used.begin(), used.end(), [](const Corner& c) { return c.vn > 0; });
    // Following the order of used makes the indices collected above fit. Positions that no face
    // names are left out, and a file without faces gives an empty mesh.
    for (const Corner& c : used) {
        mesh.positions.push_back(v[static_cast<std::size_t>(c.v - 1)]);
        if (allUv) mesh.uvs.push_back(vt[static_cast<std::size_t>(c.vt - 1)]);
        if (allNormal) mesh.normals.push_back(vn[static_cast<std::size_t>(c.vn - 1)]);
    }
    return true;
}

}  // namespace

// Gives "ply" or "obj" in lower case and an empty string for all else: mesh.PLY gives ply, while a
// dot in a directory, as in a.b/mesh, leaves b/mesh and so gives nothing.
std::string MeshFile::Format(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
    return ext == "ply" || ext == "obj" ? ext : "";
}

// The mesh is emptied before reading and again on failure, so a caller gets a full result or an
// empty one. Anything other than ply is read as OBJ, so an unknown format must be caught before
// this call.
bool MeshFile::Parse(std::string_view bytes, const std::string& format, const std::string& name,
                     MeshFile& mesh, std::string& error) {
    mesh = MeshFile{};
    const bool read = format == "ply" ? ReadPly(bytes, name, mesh, error) : ReadObj(bytes, name, mesh, error);
    if (!read) {
        mesh = MeshFile{};
    }
    return read;
}

bool MeshFile::Read(const std::string& path, MeshFile& mesh, std::string& error) {
    mesh = MeshFile{};
    std::error_code failure;
    // A device or a pipe named like a mesh would be read without end.
    if (!std::filesystem::is_regular_file(path, failure)) {
        return Fail(error, path,
                    std::filesystem::exists(path, failure) ? "is not a regular file" : "cannot be opened");
    }
    std::ifstream in(path, std::ios::binary);
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (!in || failure) return Fail(error, path, "cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives fewer bytes and is refused here instead of
    // being parsed with zeros at its end.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return Fail(error, path, "cannot be read");
    return Parse(bytes, Format(path), path, mesh, error);
}

bool MeshFile::Write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return Fail(error, path, "cannot be written");
    // An attribute is written only with exactly one value per position, since the code below
    // indexes them alike.
    const bool uv = uvs.size() == positions.size() && !uvs.empty();
    const bool normal = normals.size() == positions.size() && !normals.empty();
    if (Format(path) == "ply") {
        out << "ply\nformat binary_little_endian 1.0\ncomment kerfline-slice\nelement vertex "
            << positions.size() << "\nproperty float x\nproperty float y\nproperty float z\n";
        if (normal) out << "property float nx\nproperty float ny\nproperty float nz\n";
        if (uv) out << "property float u\nproperty float v\n";
        // Rounding down matches the loop below: 7 indices declare 2 faces and write 2, leaving the
        // odd one out.
        out << "element face " << indices.size() / 3
            << "\nproperty list uchar uint vertex_indices\nend_header\n";
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // Position, normal and texture coordinate must stay in the order the header declares.
            // The raw writes need the vectors to be tightly packed floats.
            out.write(reinterpret_cast<const char*>(&positions[i]), sizeof(glm::vec3));
            if (normal) out.write(reinterpret_cast<const char*>(&normals[i]), sizeof(glm::vec3));
            if (uv) out.write(reinterpret_cast<const char*>(&uvs[i]), sizeof(glm::vec2));
        }
        const unsigned char three = 3;
        for (std::size_t j = 0; j + 2 < indices.size(); j += 3) {
            out.write(reinterpret_cast<const char*>(&three), 1);
            out.write(reinterpret_cast<const char*>(&indices[j]), 3 * sizeof(std::uint32_t));
        }
    } else {
        // Nine significant digits are enough to read any float back unchanged.
        out.precision(9);
        for (const glm::vec3& p : positions) out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
        for (const glm::vec2& t : uv ? uvs : std::vector<glm::vec2>{})
            out << "vt " << t.x << ' ' << t.y << '\n';
        for (const glm::vec3& n : normal ? normals : std::vector<glm::vec3>{})
            out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
        for (std::size_t j = 0; j + 2 < indices.size(); j += 3) {
            out << 'f';
            for (std::size_t k = 0; k < 3; ++k) {
                // OBJ counts from 1. One number serves all three references because the lists run
                // in parallel: corner 5 is 5/5/5, 5/5 with coordinates only, 5//5 with normals
                // only, or plain 5.
                const std::uint32_t i = indices[j + k] + 1;
                out << ' ' << i;
                if (uv || normal)
                    out << '/' << (uv ? std::to_string(i) : "") << (normal ? "/" + std::to_string(i) : "");
            }
            out << '\n';
        }
    }
    // Flushing first brings out errors still hidden in the buffer, such as a full disk, before the
    // stream is tested.
    out.flush();
    if (!out) return Fail(error, path, "could not be written completely");
    return true;
}

}  // namespace Kerfline::Tool
