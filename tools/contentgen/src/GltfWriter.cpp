/*
 * Builds a binary glTF file in memory from a mesh and its material slots. Write passes the vertex,
 * morph and index arrays to a BufferBuilder, which packs them into one byte buffer and returns the
 * view and accessor indexes that the JSON refers to. Once all data is in, Write assembles the JSON
 * document and Glb wraps it and the buffer into one file.
 */
#include "contentgen/GltfWriter.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace lather::contentgen {

namespace {

// Numeric codes that glTF shares with OpenGL: two component types, then two buffer targets.
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Grows one byte buffer together with the JSON arrays that describe it. The returned numbers are
// positions in those arrays, so entries may only be appended, never moved or removed.
class BufferBuilder {
public:
    // Appends raw data as its own buffer view and returns the view index.
    int AddView(const void* data, size_t bytes, int target) {
        while (bytes_.size() % 4 != 0) bytes_.push_back(0);
        // The padding above puts each view on a four-byte boundary, which glTF needs for floats
        // and 32-bit indices. After 10 bytes, two zeros are added and the view starts at 12.
        const size_t offset = bytes_.size();
        bytes_.resize(offset + bytes);
        std::memcpy(bytes_.data() + offset, data, bytes);
        views_.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}, {"target", target}});
        return static_cast<int>(views_.size() - 1);
    }
    int AddAccessor(nlohmann::json accessor) {
        accessors_.push_back(std::move(accessor));
        return static_cast<int>(accessors_.size() - 1);
    }
    int AddVec3(const std::vector<glm::vec3>& v, bool withBounds) {
        const int view = AddView(v.data(), v.size() * sizeof(glm::vec3), kArrayBuffer);
        nlohmann::json acc = {
            {"bufferView", view}, {"componentType", kFloat}, {"count", v.size()}, {"type", "VEC3"}};
        // glTF demands min and max on position accessors, so callers ask for them there and leave
        // them off normals.
        if (withBounds) {
            glm::vec3 lo(0), hi(0);
            // Starting from the first point matters: starting from zero would stretch the box to
            // the origin. An empty list keeps zero bounds.
            if (!v.empty()) lo = hi = v[0];
            for (const glm::vec3& p : v) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            acc["min"] = {lo.x, lo.y, lo.z};
            acc["max"] = {hi.x, hi.y, hi.z};
        }
        return AddAccessor(acc);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    const nlohmann::json& Views() const { return views_; }
    const nlohmann::json& Accessors() const { return accessors_; }

private:
    std::vector<uint8_t> bytes_;
    // Created as arrays so that an empty list is written as [] and not null.
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

}  // namespace

// Turns every three bytes into four characters of six bits each, with '=' standing in for missing
// input bytes. The single byte 0x4D becomes "TQ==": 19 gives T, 16 gives Q, then two fillers.
std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    static const char* kTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i];
        const uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t triple = (a << 16) | (b << 8) | c;
        out.push_back(kTable[(triple >> 18) & 63]);
        out.push_back(kTable[(triple >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kTable[(triple >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kTable[triple & 63] : '=');
    }
    return out;
}

namespace {

// Shifting makes the byte order independent of the machine: 0x46546C67 comes out as 67 6C 54 46,
// which reads "glTF".
void AppendLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Binary glTF: the JSON and the buffer in one file, the buffer as bytes rather than base64 text (a
// quarter smaller, and packs and gzips better for the browser build). Chunks pad to four bytes.
std::vector<uint8_t> Glb(std::string json, const std::vector<uint8_t>& buffer) {
    while (json.size() % 4 != 0) json.push_back(' ');
    const size_t paddedBuffer = (buffer.size() + 3) / 4 * 4;
    // The file header takes 12 bytes and each chunk has 8 more for its length and type. With 100
    // bytes of JSON and a 10-byte buffer, the total is 12 + 8 + 100 + 8 + 12 = 140.
    const size_t total = 12 + 8 + json.size() + 8 + paddedBuffer;
    std::vector<uint8_t> out;
    out.reserve(total);
    AppendLittleEndian(out, 0x46546C67);  // "glTF"
    AppendLittleEndian(out, 2);
    AppendLittleEndian(out, static_cast<uint32_t>(total));
    AppendLittleEndian(out, static_cast<uint32_t>(json.size()));
    AppendLittleEndian(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    // This length includes the padding, while the byteLength in the JSON is the unpadded size.
    // glTF allows the chunk to be up to three bytes longer.
    AppendLittleEndian(out, static_cast<uint32_t>(paddedBuffer));
    AppendLittleEndian(out, 0x004E4942);  // "BIN\0"
    out.insert(out.end(), buffer.begin(), buffer.end());
    // Fills the last chunk with zeros up to the padded size. The JSON is padded with spaces
    // instead, so it stays valid text.
    out.resize(total, 0);
    return out;
}

}  // namespace

// Normals, tangents, uvs and morph deltas need one element per position, because glTF matches
// vertex attributes by index.
std::vector<uint8_t> GltfWriter::Write(const std::string& name, const Mesh& mesh,
                                       const std::vector<MaterialSlot>& materials) {
    BufferBuilder buffer;
    const int position = buffer.AddVec3(mesh.positions, true);
    const int normal = buffer.AddVec3(mesh.normals, false);
    // glTF's v runs down the image; the mesh's runs up. Flipping v also flips the bitangent.
    std::vector<glm::vec4> tangents = mesh.tangents;
    for (glm::vec4& t : tangents) t.w = -t.w;
    const int tangentView =
        buffer.AddView(tangents.data(), tangents.size() * sizeof(glm::vec4), kArrayBuffer);
    const int tangent = buffer.AddAccessor({{"bufferView", tangentView},
                                            {"componentType", kFloat},
                                            {"count", tangents.size()},
                                            {"type", "VEC4"}});
    std::vector<glm::vec2> uvs = mesh.uvs;
    // Works on a copy, as the mesh is const: a v of 0.25 becomes 0.75.
    for (glm::vec2& uv : uvs) uv.y = 1.0f - uv.y;
    const int uvView = buffer.AddView(uvs.data(), uvs.size() * sizeof(glm::vec2), kArrayBuffer);
    const int texcoord = buffer.AddAccessor(
        {{"bufferView", uvView}, {"componentType", kFloat}, {"count", uvs.size()}, {"type", "VEC2"}});

    nlohmann::json targets = nlohmann::json::array();
    nlohmann::json targetNames = nlohmann::json::array();
    // Collected before the primitives because each of them gets the same target list. Position
    // deltas carry bounds just as the base positions do.
    for (const MorphTarget& t : mesh.morphTargets) {
        targets.push_back({{"POSITION", buffer.AddVec3(t.positionDeltas, true)},
                           {"NORMAL", buffer.AddVec3(t.normalDeltas, false)}});
        targetNames.push_back(t.name);
    }

    nlohmann::json primitives = nlohmann::json::array();
    // All sub-meshes share the vertex accessors and differ only in their indices, which therefore
    // count from the start of the whole mesh's vertices.
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
        const auto& idx = mesh.subMeshes[s].indices;
        const int view = buffer.AddView(idx.data(), idx.size() * sizeof(uint32_t), kElementArrayBuffer);
        const int indices = buffer.AddAccessor({{"bufferView", view},
                                                {"componentType", kUnsignedInt},
                                                {"count", idx.size()},
                                                {"type", "SCALAR"}});
        // Mode 4 draws separate triangles. A glTF primitive has no name field, so the sub-mesh
        // name travels in extras.
        nlohmann::json prim = {
            {"attributes",
             {{"POSITION", position}, {"NORMAL", normal}, {"TANGENT", tangent}, {"TEXCOORD_0", texcoord}}},
            {"indices", indices},
            {"mode", 4},
            {"extras", {{"subMesh", mesh.subMeshes[s].name}}}};
        // A sub-mesh without a slot keeps glTF's default material rather than borrowing another's.
        if (s < materials.size()) prim["material"] = static_cast<int>(s);
        if (!targets.empty()) prim["targets"] = targets;
        primitives.push_back(std::move(prim));
    }

    nlohmann::json gltfMesh = {{"name", name}, {"primitives", primitives}};
    if (!targets.empty()) {
        // Zero weights show the base shape until something animates them. The names go in extras,
        // in target order, because core glTF has no field for them.
        gltfMesh["weights"] = std::vector<float>(mesh.morphTargets.size(), 0.0f);
        gltfMesh["extras"] = {{"targetNames", targetNames}};
    }
    nlohmann::json mats = nlohmann::json::array();
    for (const MaterialSlot& m : materials) {
        mats.push_back({{"name", m.name},
                        {"pbrMetallicRoughness",
                         {{"baseColorFactor", {m.color.r, m.color.g, m.color.b, m.color.a}},
                          {"metallicFactor", m.metallic},
                          {"roughnessFactor", m.roughness}}}});
    }
    const std::vector<uint8_t>& bytes = buffer.Bytes();
    // The buffer has no uri, which in a binary file points it at the BIN chunk. The extra braces
    // around scenes, nodes and buffers make one-element arrays of objects.
    nlohmann::json doc = {
        {"asset", {{"version", "2.0"}, {"generator", "Lather contentgen"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", name}, {"mesh", 0}}}},
        {"meshes", {gltfMesh}},
        {"materials", mats},
        {"accessors", buffer.Accessors()},
        {"bufferViews", buffer.Views()},
        {"buffers", {{{"byteLength", bytes.size()}}}},
    };
    return Glb(doc.dump(), bytes);
}

}  // namespace lather::contentgen
