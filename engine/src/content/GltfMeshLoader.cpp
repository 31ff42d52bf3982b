/*
 * Loads one mesh from a glTF file, parsed by tinygltf, and places it where the file's nodes do.
 * LoadGltfMesh runs the steps: ReadGltfModel parses, PickMesh chooses the mesh, AppendVertices and
 * PrimitiveIndices turn each primitive into vertices and a submesh, then BakePlacement applies the
 * node transforms and the result is checked. Accessor data is reached through ViewBytes, which
 * compares the wanted range with the buffer. A failure comes back as false or a null pointer with
 * its reason in `error`, and the half-filled mesh is dropped.
 */
#include <fmt/format.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "content/GltfDataUris.h"
#include "content/JsonNesting.h"
#include "engine/content/AssetDatabase.h"

namespace engine {
namespace {

// Answering true matters: tinygltf takes false from an image loader as a failure, and a mesh would
// be lost over a picture it does not need.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;  // textures come from the asset database, not from inside mesh files
}

// Buffers and images that are not data: URIs come from files in the mesh file's folder or below it,
// never from elsewhere on the machine: tinygltf reads every file through these callbacks.
struct MeshFolder {
    std::string prefix;   // the folder as tinygltf joins it to a URI, with its '/'
    std::string refused;  // the first URI refused
    const std::map<std::string, std::vector<unsigned char>>* embedded = nullptr;  // decoded data URIs

    // Null means the path is no replaced data URI, and the callbacks then turn to the disk.
    const std::vector<unsigned char>* Embedded(const std::string& path) const {
        if (!embedded) return nullptr;
        const auto it = embedded->find(path);
        return it == embedded->end() ? nullptr : &it->second;
    }
};

// With the prefix "meshes/", the path "meshes/a/b.bin" leaves the URI "a/b.bin", which is inside,
// while "meshes/../b.bin" is refused for its ".." part. Colons and backslashes are refused too,
// which rules out drive letters, schemes and Windows separators. The first refusal is kept in the
// folder, where ReadGltfModel finds it for its message.
bool InsideFolder(const std::string& path, MeshFolder& folder) {
    const bool joined = path.rfind(folder.prefix, 0) == 0;
    const std::string uri = joined ? path.substr(folder.prefix.size()) : path;
    bool inside = joined && !uri.empty() && uri[0] != '/' && uri.find(':') == std::string::npos &&
                  uri.find('\\') == std::string::npos;
    for (const auto& part : std::filesystem::path(uri)) inside = inside && part != "..";
    if (!inside && folder.refused.empty()) folder.refused = uri;
    return inside;
}

bool FileInFolderExists(const std::string& path, void* folder) {
    // Replacement names exist only in memory, so they are looked for before the folder rule and
    // the disk are asked.
    if (static_cast<MeshFolder*>(folder)->Embedded(path)) return true;
    return InsideFolder(path, *static_cast<MeshFolder*>(folder)) && tinygltf::FileExists(path, nullptr);
}

bool ReadFileInFolder(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                      void* folder) {
    // The same order as in FileInFolderExists, so that a file said to exist can also be read.
    if (const std::vector<unsigned char>* bytes = static_cast<MeshFolder*>(folder)->Embedded(path)) {
        *out = *bytes;
        return true;
    }
    if (InsideFolder(path, *static_cast<MeshFolder*>(folder)))
        return tinygltf::ReadWholeFile(out, err, path, nullptr);
    if (err) *err = "outside the mesh's folder";
    return false;
}

bool NoWriting(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "meshes are only read";
    return false;
}

// Positions beyond this many units from the origin are a broken export, not a soap.
constexpr float kFarthestPosition = 1e5f;

// The limit is inclusive and holds for each axis by itself, so a corner at (1e5, 1e5, 1e5) still
// passes.
bool UsablePosition(const Vector3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::abs(p.x) <= kFarthestPosition && std::abs(p.y) <= kFarthestPosition &&
           std::abs(p.z) <= kFarthestPosition;
}

// Reads one element component of an accessor as a float (normalized integers become [0, 1] or [-1, 1]).
float ComponentAt(const unsigned char* p, int componentType, bool normalized) {
    // Values are copied out with memcpy because nothing guarantees that `p` is aligned for the
    // wider types.
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<signed char>(*p);
            // Signed values reach one step further down than up: -128 / 127 is about -1.008 and is
            // held at -1. The 16-bit case below does the same.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return static_cast<float>(v);
        }
        default:
            return 0;
    }
}

// Widens an index to 32 bits. Any type other than the unsigned byte and short is read as four
// bytes.
std::uint32_t IndexAt(const unsigned char* p, int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
    }
}

// The bytes of a buffer view range, checked against the buffer; nullptr with `error` set.
const unsigned char* ViewBytes(const tinygltf::Model& model, int viewIndex, std::size_t offset,
                               std::size_t stride, std::size_t count, std::size_t elementSize,
                               std::string& error) {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(model.bufferViews.size())) {
        error = "a buffer view index is out of range";
        return nullptr;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(viewIndex)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        error = "a buffer index is out of range";
        return nullptr;
    }
    const tinygltf::Buffer& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
    if (count > view.byteLength || stride > view.byteLength + elementSize || offset > view.byteLength) {
        error = "an accessor reads past the end of its buffer";
        return nullptr;
    }
    // The last element needs only its own size, not a full stride. Three elements of 12 bytes at a
    // stride of 16 need 16 * 2 + 12 = 44 bytes from offset 0, not 48. No elements need no bytes.
    const std::size_t needed = count == 0 ? 0 : offset + stride * (count - 1) + elementSize;
    // Two separate limits: the accessor must fit in its view, and the view in its buffer.
    if (needed > view.byteLength || view.byteOffset + view.byteLength > buffer.data.size()) {
        error = "an accessor reads past the end of its buffer";
        return nullptr;
    }
    return buffer.data.data() + view.byteOffset + offset;
}

// Reads an accessor as `components` floats per element (sparse accessors included).
bool ReadFloats(const tinygltf::Model& model, int accessorIndex, int components, std::vector<float>& out,
                std::string& error) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) {
        error = "an accessor index is out of range";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
    // `have` is the number of components the file stores per element, which may differ from the
    // number the caller wants.
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (have <= 0 || size <= 0) {
        error = "an accessor has an unknown type";
        return false;
    }
    const std::size_t count = a.count;
    if (a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        error = "a buffer view index is out of range";
        return false;
    }
    // Without a buffer view nothing bounds the count: keep it to what a mesh could use.
    constexpr std::size_t kMostElements = std::size_t(1) << 24;
    if (a.bufferView < 0 && count > kMostElements) {
        error = "an accessor without data claims " + std::to_string(count) + " elements";
        return false;
    }
    // The range is checked before `out` is sized, so a count the buffer cannot back is refused
    // before memory is taken for it.
    if (a.bufferView >= 0) {
        const auto& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        const int stride = a.ByteStride(view);
        if (stride <= 0 || !ViewBytes(model, a.bufferView, a.byteOffset, static_cast<std::size_t>(stride),
                                      count, static_cast<std::size_t>(have * size), error)) {
            if (error.empty()) error = "an accessor has a bad byte stride";
            return false;
        }
    }
    // Zeros are the real values of an accessor without a buffer view, and they also fill the
    // components the file does not store.
    out.assign(count * static_cast<std::size_t>(components), 0.0f);
    if (a.bufferView >= 0) {
        const auto& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        const int stride = a.ByteStride(view);
        if (stride <= 0) {
            error = "an accessor has a bad byte stride";
            return false;
        }
        const unsigned char* base =
            ViewBytes(model, a.bufferView, a.byteOffset, static_cast<std::size_t>(stride), count,
                      static_cast<std::size_t>(have * size), error);
        if (!base) return false;
        for (std::size_t i = 0; i < count; ++i) {
            // Copies what both sides have: extra stored components are skipped, absent ones keep
            // their 0. With three components wanted, component 1 of element 2 lands in out[7].
            for (int c = 0; c < std::min(have, components); ++c) {
                out[i * components + c] =
                    ComponentAt(base + i * stride + c * size, a.componentType, a.normalized);
            }
        }
    }
    // Sparse data is a list of replacements laid over the values read above, or over the zeros, so
    // this has to come after them.
    if (a.sparse.isSparse) {
        const std::size_t n = static_cast<std::size_t>(a.sparse.count);
        const int indexSize =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.sparse.indices.componentType));
        const unsigned char* indices =
            ViewBytes(model, a.sparse.indices.bufferView, a.sparse.indices.byteOffset,
                      static_cast<std::size_t>(indexSize), n, static_cast<std::size_t>(indexSize), error);
        // Replacement values are packed without gaps, so their stride is the element size and the
        // accessor's own stride plays no part.
        const unsigned char* values =
            indices ? ViewBytes(model, a.sparse.values.bufferView, a.sparse.values.byteOffset,
                                static_cast<std::size_t>(have * size), n,
                                static_cast<std::size_t>(have * size), error)
                    : nullptr;
        if (!values) return false;
        for (std::size_t k = 0; k < n; ++k) {
            // An index of 5 with three components overwrites out[15] to out[17].
            const std::uint32_t i = IndexAt(indices + k * indexSize, a.sparse.indices.componentType);
            if (i >= count) {
                error = "a sparse accessor names an element past its end";
                return false;
            }
            for (int c = 0; c < std::min(have, components); ++c) {
                out[i * components + c] =
                    ComponentAt(values + k * have * size + c * size, a.componentType, a.normalized);
            }
        }
    }
    return true;
}

// Unlike ReadFloats this demands a buffer view, since indices that are all zero would draw
// nothing. `out` is resized only once the range has been checked.
bool ReadIndices(const tinygltf::Model& model, int accessorIndex, std::vector<std::uint32_t>& out,
                 std::string& error) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) {
        error = "an index accessor is out of range";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        error = "indices must be unsigned integers";
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        error = "an index accessor has no buffer view";
        return false;
    }
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int stride = a.ByteStride(model.bufferViews[static_cast<std::size_t>(a.bufferView)]);
    if (stride <= 0) {
        error = "an index accessor has a bad byte stride";
        return false;
    }
    const unsigned char* base = ViewBytes(model, a.bufferView, a.byteOffset, static_cast<std::size_t>(stride),
                                          a.count, static_cast<std::size_t>(size), error);
    if (!base) return false;
    out.resize(a.count);  // bounded by the buffer: ViewBytes checked the range
    for (std::size_t i = 0; i < a.count; ++i) out[i] = IndexAt(base + i * stride, a.componentType);
    return true;
}

// -1 stands for an absent attribute. AppendVertices fills placeholders for it, while ReadFloats
// rejects it as out of range.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Exporters commonly put blend-shape names in the mesh's "targetNames" extra. An entry that is not
// a text becomes an empty name instead of being left out, so that name t still belongs to target
// t.
std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh) {
    std::vector<std::string> names;
    if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
        const tinygltf::Value& list = mesh.extras.Get("targetNames");
        for (std::size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
            names.push_back(list.Get(static_cast<int>(i)).IsString()
                                ? list.Get(static_cast<int>(i)).Get<std::string>()
                                : std::string());
        }
    }
    return names;
}

// The words are chosen to fit into HasType's message, as in "POSITION must be VEC3, not SCALAR".
const char* TypeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return "SCALAR";
        case TINYGLTF_TYPE_VEC2:
            return "VEC2";
        case TINYGLTF_TYPE_VEC3:
            return "VEC3";
        case TINYGLTF_TYPE_VEC4:
            return "VEC4";
        case TINYGLTF_TYPE_MAT2:
            return "MAT2";
        case TINYGLTF_TYPE_MAT3:
            return "MAT3";
        case TINYGLTF_TYPE_MAT4:
            return "MAT4";
        default:
            return "of no known type";
    }
}

// An attribute of another type than glTF gives it would be read with its missing numbers as 0 (a
// SCALAR POSITION lays every vertex on a line).
bool HasType(const tinygltf::Model& model, int accessor, const char* attribute, int type,
             std::string& error) {
    if (accessor < 0 || accessor >= static_cast<int>(model.accessors.size())) return true;  // said elsewhere
    const int actual = model.accessors[static_cast<std::size_t>(accessor)].type;
    if (actual == type) return true;
    error = std::string(attribute) + " must be " + TypeName(type) + ", not " + TypeName(actual);
    return false;
}

// Appends one primitive's vertices (and their blend-shape deltas) to the mesh.
bool AppendVertices(const tinygltf::Model& model, const tinygltf::Primitive& p, std::size_t targetCount,
                    Mesh& mesh, bool& anyNormals, bool& anyTangents, bool& anyUvs, bool& anyColors,
                    std::string& error) {
    std::vector<float> positions;
    // An absent attribute passes HasType, so these lines reject only a wrong type, and they do so
    // before anything is appended.
    if (!HasType(model, Attribute(p, "POSITION"), "POSITION", TINYGLTF_TYPE_VEC3, error) ||
        !HasType(model, Attribute(p, "NORMAL"), "NORMAL", TINYGLTF_TYPE_VEC3, error) ||
        !HasType(model, Attribute(p, "TANGENT"), "TANGENT", TINYGLTF_TYPE_VEC4, error) ||
        !HasType(model, Attribute(p, "TEXCOORD_0"), "TEXCOORD_0", TINYGLTF_TYPE_VEC2, error))
        return false;
    if (!ReadFloats(model, Attribute(p, "POSITION"), 3, positions, error)) return false;
    // Every array below must grow by exactly n entries, because one index addresses a vertex in
    // all of them.
    const std::size_t n = positions.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 position(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        // Tested before any node transform; CheckPlacedPositions repeats the test on the placed
        // mesh.
        if (!UsablePosition(position)) {
            error = fmt::format(
                "POSITION of vertex {} is ({}, {}, {}): positions must be finite and within {} of the origin",
                i, position.x, position.y, position.z, kFarthestPosition);
            return false;
        }
        mesh.vertices.push_back(position);
    }

    // Calls `store` once per vertex, with the vertex's numbers or with nullptr when the attribute
    // is absent. The placeholder that `store` then adds keeps the arrays in step when one
    // primitive has the attribute and another does not.
    auto fill = [&](int accessor, int components, auto&& store) -> bool {
        std::vector<float> values;
        if (accessor >= 0) {
            if (!ReadFloats(model, accessor, components, values, error)) return false;
            // A shorter attribute would be read past its end, and a longer one does not belong to
            // these vertices.
            if (values.size() != n * static_cast<std::size_t>(components)) {
                error = "an attribute has a different vertex count than POSITION";
                return false;
            }
        }
        for (std::size_t i = 0; i < n; ++i) store(accessor >= 0 ? &values[i * components] : nullptr);
        return true;
    };
    // glTF's v runs down the picture, the engine's up; the bitangent sign flips with it.
    if (!fill(Attribute(p, "NORMAL"), 3, [&](const float* v) {
            mesh.normals.push_back(v ? Vector3(v[0], v[1], v[2]) : Vector3(0, 1, 0));
        }))
        return false;
    if (!fill(Attribute(p, "TANGENT"), 4, [&](const float* v) {
            mesh.tangents.push_back(v ? Vector4(v[0], v[1], v[2], -v[3]) : Vector4(1, 0, 0, 1));
        }))
        return false;
    // A v of 0.25 becomes 0.75.
    if (!fill(Attribute(p, "TEXCOORD_0"), 2,
              [&](const float* v) { mesh.uv.push_back(v ? Vector2(v[0], 1.0f - v[1]) : Vector2(0)); }))
        return false;
    const int colorAccessor = Attribute(p, "COLOR_0");
    const int colorComponents =
        colorAccessor >= 0 &&
                model.accessors[static_cast<std::size_t>(colorAccessor)].type == TINYGLTF_TYPE_VEC3
            ? 3
            : 4;
    // Colors with three components get an alpha of 1, and vertices without a color become white.
    if (!fill(colorAccessor, colorComponents, [&](const float* v) {
            mesh.colors.push_back(v ? Color(v[0], v[1], v[2], colorComponents == 4 ? v[3] : 1.0f) : Color(1));
        }))
        return false;
    // The flags gather over all primitives and are never reset here: one primitive with normals is
    // enough to keep the whole array.
    anyNormals |= Attribute(p, "NORMAL") >= 0;
    anyTangents |= Attribute(p, "TANGENT") >= 0;
    anyUvs |= Attribute(p, "TEXCOORD_0") >= 0;
    anyColors |= colorAccessor >= 0;

    // targetCount comes from the mesh's first primitive. The shapes' delta arrays run parallel to
    // the vertices, so each primitive has to supply the same number of targets.
    if (p.targets.size() != targetCount) {
        error = "its primitives have different numbers of morph targets";
        return false;
    }
    for (std::size_t t = 0; t < targetCount; ++t) {
        BlendShape& shape = mesh.blendShapes[t];
        const auto& target = p.targets[t];
        // A target need not move every attribute. One it leaves out gets zero deltas, which change
        // nothing.
        auto delta = [&](const char* name, auto&& store) -> bool {
            auto it = target.find(name);
            if (it != target.end() && !HasType(model, it->second, name, TINYGLTF_TYPE_VEC3, error))
                return false;
            return fill(it == target.end() ? -1 : it->second, 3, store);
        };
        if (!delta("POSITION", [&](const float* v) {
                shape.deltaPositions.push_back(v ? Vector3(v[0], v[1], v[2]) : Vector3(0));
            }))
            return false;
        if (!delta("NORMAL", [&](const float* v) {
                shape.deltaNormals.push_back(v ? Vector3(v[0], v[1], v[2]) : Vector3(0));
            }))
            return false;
        // Tangent deltas have three components in glTF, because handedness is not morphed; w stays
        // 0 so that adding a delta leaves the sign alone.
        if (!delta("TANGENT", [&](const float* v) {
                shape.deltaTangents.push_back(v ? Vector4(v[0], v[1], v[2], 0) : Vector4(0));
            }))
            return false;
    }
    return true;
}

// A node's own transform: its matrix, or else translation * rotation * scale.
glm::dmat4 LocalMatrix(const tinygltf::Node& node) {
    // A 16-number matrix takes precedence, and the separate parts are then ignored.
    if (node.matrix.size() == 16) return glm::make_mat4(node.matrix.data());
    glm::dmat4 m(1.0);
    if (node.translation.size() == 3) m = glm::translate(m, glm::make_vec3(node.translation.data()));
    if (node.rotation.size() == 4) {
        const auto& q = node.rotation;  // x, y, z, w
        // glTF stores w last while the glm constructor takes it first. Normalizing keeps a
        // rotation of inexact length from scaling the mesh.
        m *= glm::mat4_cast(glm::normalize(glm::dquat(q[3], q[0], q[1], q[2])));
    }
    // Multiplied in last, so the scale acts on a vertex first, then the rotation, then the
    // translation.
    if (node.scale.size() == 3) m = glm::scale(m, glm::make_vec3(node.scale.data()));
    return m;
}

// Where the file's nodes place mesh `meshIndex`: the world transform of the first node that shows
// it, through its parents (identity when no node does).
bool MeshPlacement(const tinygltf::Model& model, int meshIndex, glm::dmat4& placement, std::string& error) {
    const int nodeCount = static_cast<int>(model.nodes.size());
    // glTF lists children only, so the links are turned round here to let the walk below climb
    // from the mesh to its root.
    std::vector<int> parentOf(model.nodes.size(), -1);
    for (int i = 0; i < nodeCount; ++i) {
        for (int child : model.nodes[static_cast<std::size_t>(i)].children) {
            if (child < 0 || child >= nodeCount) {
                error = "a node's child index is out of range";
                return false;
            }
            // With two parents the node would have two placements. A node listed twice by the same
            // parent is refused here as well.
            if (parentOf[static_cast<std::size_t>(child)] != -1) {
                error = "a node is the child of more than one node";
                return false;
            }
            parentOf[static_cast<std::size_t>(child)] = i;
        }
    }
    placement = glm::dmat4(1.0);
    int node = -1;
    // The lowest node index wins; further nodes that show the same mesh have no influence.
    for (int i = 0; i < nodeCount && node < 0; ++i) {
        if (model.nodes[static_cast<std::size_t>(i)].mesh == meshIndex) node = i;
    }
    for (int steps = 0; node >= 0; ++steps) {
        // A path without repeats passes through at most nodeCount nodes. With three nodes the
        // steps 0, 1 and 2 can visit them all, so a node still left at step 3 was visited before.
        if (steps == nodeCount) {
            error = "the nodes' parents form a loop";
            return false;
        }
        // The parent goes on the left, since its transform acts after the child's; the result is
        // root * ... * parent * node.
        placement = LocalMatrix(model.nodes[static_cast<std::size_t>(node)]) * placement;
        node = parentOf[static_cast<std::size_t>(node)];
    }
    return true;
}

// Moves the mesh to where its node puts it. Normals go through the inverse transpose (a squashed
// shape keeps them perpendicular to its faces); a mirroring transform turns every triangle over, so
// their winding and the tangents' handedness flip back.
bool BakePlacement(Mesh& mesh, const glm::dmat4& placement, std::string& error) {
    // The upper 3x3 part holds rotation, scale and shear without the translation, which directions
    // must not receive.
    const glm::dmat3 linear(placement);
    const double determinant = glm::determinant(linear);
    // The determinant is the factor by which volume changes. A uniform scale of 0.001 gives 1e-9
    // and passes; a scale of 0 on any axis gives 0, for which no inverse transpose exists.
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-12) {
        error = "a node's transform flattens the mesh (a scale of 0) or is not a number";
        return false;
    }
    const glm::mat4 m(placement);
    const glm::mat3 shape(linear);
    const glm::mat3 normalMatrix(glm::inverseTranspose(linear));
    // Mirroring one axis, as a scale of (-1, 1, 1) does, makes the determinant negative; mirroring
    // two is a rotation and leaves it positive.
    const bool mirrored = determinant < 0;
    // A zero vector is returned as it is, because normalizing it would divide by zero.
    auto unit = [](const Vector3& v) { return glm::dot(v, v) > 0 ? glm::normalize(v) : v; };
    for (Vector3& v : mesh.vertices) v = Vector3(m * Vector4(v, 1));
    for (Vector3& n : mesh.normals) n = unit(normalMatrix * n);
    // Tangents lie in the surface and move with it, so they take the plain matrix where normals
    // need the inverse transpose.
    for (Vector4& t : mesh.tangents) t = Vector4(unit(shape * Vector3(t)), mirrored ? -t.w : t.w);
    for (BlendShape& blend : mesh.blendShapes) {
        // A delta is the difference between two points. The vertex already carries the
        // translation, and adding it here would apply it twice.
        for (Vector3& d : blend.deltaPositions) d = shape * d;
        for (Vector3& d : blend.deltaNormals) d = normalMatrix * d;
        for (Vector4& d : blend.deltaTangents) d = Vector4(shape * Vector3(d), d.w);
    }
    if (mirrored) {
        for (auto& indices : mesh.subMeshes) {
            // The triangle 0, 1, 2 becomes 0, 2, 1 and faces the same way as before the mirroring.
            for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
        }
    }
    return true;
}

// Where the nodes put the mesh, and where its blend shapes move it, must be usable too: a far
// translation, a huge scale or a broken morph target breaks the physics as surely as a bad vertex.
bool CheckPlacedPositions(const Mesh& mesh, std::string& error) {
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& v = mesh.vertices[i];
        if (!UsablePosition(v)) {
            error = fmt::format(
                "its nodes place vertex {} at ({}, {}, {}): positions must be finite and within {} of the "
                "origin",
                i, v.x, v.y, v.z, kFarthestPosition);
            return false;
        }
        // Each shape is tried by itself at full weight; sums of several shapes are not covered.
        for (const BlendShape& shape : mesh.blendShapes) {
            if (i >= shape.deltaPositions.size()) break;
            const Vector3 moved = v + shape.deltaPositions[i];
            if (!UsablePosition(moved)) {
                error = fmt::format(
                    "the blend shape '{}' moves vertex {} to ({}, {}, {}): positions must be finite and "
                    "within {} of the origin",
                    shape.name, i, moved.x, moved.y, moved.z, kFarthestPosition);
                return false;
            }
        }
    }
    return true;
}

// Far more than any exporter writes, far less than the stack holds.
constexpr std::size_t kDeepestGltfNesting = 64;

// Parses the file into `model`, its buffers with it; false with the error when it cannot.
bool ReadGltfModel(const std::filesystem::path& file, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    const std::string folderName = file.has_parent_path() ? file.parent_path().string() : std::string();
    // The prefix has to match the way tinygltf joins folder and URI, because InsideFolder strips
    // it as text. A file without a parent folder gets an empty prefix.
    MeshFolder folder{folderName.empty() ? std::string() : folderName + "/", {}};
    // The loader keeps a plain pointer to `folder`, which therefore has to outlive both parsing
    // attempts below.
    loader.SetFsCallbacks(
        {&FileInFolderExists, &tinygltf::ExpandFilePath, &ReadFileInFolder, &NoWriting, &folder});
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    bool ok = false;
    std::vector<unsigned char> bytes;
    GltfDataUris decoded;
    // When this read fails `bytes` stays empty, and the parser's own attempt further down supplies
    // the error.
    if (tinygltf::ReadWholeFile(&bytes, &err, file.string(), nullptr)) {
        // The glTF parser recurses into every array and object (its "extras" too): a deep file would
        // overflow the stack.
        const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Exactly 64 levels still pass. Of a binary file only the JSON chunk is measured, since
        // the rest is raw data.
        if (JsonNestingDepth(binary ? GlbJsonChunk(all) : all, kDeepestGltfNesting) > kDeepestGltfNesting) {
            error = "the glTF JSON nests more than " + std::to_string(kDeepestGltfNesting) + " levels deep";
            return false;
        }
    }
    err.clear();
    // A binary file carries its data in a chunk of its own and skips this quick way.
    if (!binary && !bytes.empty())
        decoded = TakeOutDataUris(std::string(bytes.begin(), bytes.end()), folder.prefix);
    if (!decoded.files.empty()) {
        // From here the callbacks answer the replacement names from memory. `decoded` owns those
        // bytes and must live until the parse is over.
        folder.embedded = &decoded.files;
        ok = loader.LoadASCIIFromString(&model, &err, &warn, decoded.text.data(),
                                        static_cast<unsigned int>(decoded.text.size()), folderName);
        // Withdrawn before the second attempt, which parses the original file with its URIs still
        // in place.
        folder.embedded = nullptr;
    }
    // A file the quick way cannot take goes the parser's own way, which also words its errors.
    if (!ok) {
        // The failed attempt may have left parts of the file in the model.
        model = {};
        err.clear();
        warn.clear();
        ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                    : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    }
    // Asked before `ok`, so a refused URI fails the load even if the parser let it pass, and this
    // message replaces the parser's vaguer one.
    if (!folder.refused.empty()) {
        error = "the buffer or image URI '" + folder.refused +
                "' leaves the mesh's folder (use a data: URI or a relative path inside the folder)";
        return false;
    }
    if (!ok) {
        error = "malformed glTF: " + (err.empty() ? std::string("cannot be read") : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    return true;
}

// The index of the mesh `meshName` names (by name or number), or of the file's one mesh.
bool PickMesh(const tinygltf::Model& model, const std::string& meshName, std::size_t& which,
              std::string& error) {
    if (model.meshes.empty()) {
        error = "the glTF file has no mesh";
        return false;
    }
    which = 0;
    // A name is compared first and read as a number only if no mesh bears it. "2" picks a mesh
    // called "2" if there is one, otherwise the third mesh. Of several meshes with the same name
    // the first is taken.
    if (!meshName.empty()) {
        bool found = false;
        for (std::size_t i = 0; i < model.meshes.size() && !found; ++i) {
            if (model.meshes[i].name == meshName) which = i, found = true;
        }
        if (!found && meshName.find_first_not_of("0123456789") == std::string::npos) {
            which = static_cast<std::size_t>(std::stoul(meshName));
            found = which < model.meshes.size();
        }
        if (!found) {
            error = "the glTF file has no mesh '" + meshName + "'";
            return false;
        }
    } else if (model.meshes.size() > 1) {
        error = "the glTF file has " + std::to_string(model.meshes.size()) + " meshes: name one after '#'";
        return false;
    }
    return true;
}

// A primitive's triangles as indices into the mesh's vertices, its own starting at `first`.
bool PrimitiveIndices(const tinygltf::Model& model, const tinygltf::Primitive& p, std::uint32_t first,
                      std::vector<std::uint32_t>& indices, std::string& error) {
    // Needs a primitive whose POSITION accessor exists; LoadGltfMesh makes sure of that by calling
    // AppendVertices on the accessors first.
    const std::uint32_t count =
        static_cast<std::uint32_t>(model.accessors[static_cast<std::size_t>(Attribute(p, "POSITION"))].count);
    if (p.indices >= 0) {
        if (!ReadIndices(model, p.indices, indices, error)) return false;
    } else {
        indices.resize(count);
        // Without indices the vertices form triangles in the order they are stored.
        for (std::uint32_t i = 0; i < count; ++i) indices[i] = i;
    }
    if (indices.size() % 3 != 0) {
        error = "a primitive's index count is not a multiple of three";
        return false;
    }
    for (std::uint32_t& i : indices) {
        // Compared with the primitive's own count before the shift. With first = 100 and 24
        // vertices, 5 becomes 105 and 24 is refused; after the shift it could pass as another
        // primitive's vertex.
        if (i >= count) {
            error = "a primitive has an index past its vertices";
            return false;
        }
        i += first;
    }
    return true;
}

// Attributes no primitive had stay empty rather than full of placeholders.
void DropUnsetAttributes(Mesh& mesh, bool anyNormals, bool anyTangents, bool anyUvs, bool anyColors) {
    if (!anyNormals) mesh.normals.clear();
    if (!anyTangents) mesh.tangents.clear();
    if (!anyUvs) mesh.uv.clear();
    if (!anyColors) mesh.colors.clear();
    // Blend shapes have no flags, so their deltas are inspected: an array of nothing but zeros has
    // no effect and is dropped, whether it came from the file or from placeholders.
    for (BlendShape& shape : mesh.blendShapes) {
        bool normals = false, tangents = false;
        for (const auto& n : shape.deltaNormals) normals |= n != Vector3(0);
        for (const auto& t : shape.deltaTangents) tangents |= t != Vector4(0);
        if (!normals) shape.deltaNormals.clear();
        if (!tangents) shape.deltaTangents.clear();
    }
}

}  // namespace

// A result of 0 can mean a failure or a file without meshes; `error` is written only in the first
// case. The whole file is parsed for this, buffers included.
std::size_t GltfMeshCount(const std::filesystem::path& file, std::string& error) {
    tinygltf::Model model;
    return ReadGltfModel(file, model, error) ? model.meshes.size() : 0;
}

// Returns the finished mesh, or null with the reason in `error`. An empty meshName is accepted
// only for a file with a single mesh.
MeshPtr LoadGltfMesh(const std::filesystem::path& file, const std::string& meshName, std::string& error) {
    tinygltf::Model model;
    std::size_t which = 0;
    if (!ReadGltfModel(file, model, error) || !PickMesh(model, meshName, which, error)) return nullptr;
    const tinygltf::Mesh& source = model.meshes[which];
    auto mesh = std::make_shared<Mesh>();
    mesh->name = source.name.empty() ? file.stem().string() : source.name;
    // The first primitive sets the number of blend shapes, and AppendVertices holds the others to
    // it.
    const std::size_t targetCount = source.primitives.empty() ? 0 : source.primitives[0].targets.size();
    const std::vector<std::string> names = TargetNames(source);
    mesh->blendShapes.resize(targetCount);
    for (std::size_t t = 0; t < targetCount; ++t) {
        // A shape without a usable name is called by its position, "Key 0" for the first.
        mesh->blendShapes[t].name =
            t < names.size() && !names[t].empty() ? names[t] : "Key " + std::to_string(t);
    }
    bool anyNormals = false, anyTangents = false, anyUvs = false, anyColors = false;
    // Primitives that share their vertex accessors share their vertices.
    std::map<std::string, std::uint32_t> firstVertexOf;
    for (const tinygltf::Primitive& p : source.primitives) {
        // tinygltf leaves the mode at -1 when it is not set, and glTF's default is triangles.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
            error = "only triangle primitives are supported";
            return nullptr;
        }
        if (Attribute(p, "POSITION") < 0) {
            error = "a primitive has no POSITION";
            return nullptr;
        }
        // The key spells out the accessors used, for example "NORMAL=1;POSITION=0;". The
        // attributes sit in a sorted map, so the same set gives the same text whatever its order
        // in the file.
        std::string key;
        for (const auto& [name, accessor] : p.attributes) key += name + "=" + std::to_string(accessor) + ";";
        // Morph accessors belong to the key because shared vertices share their blend-shape deltas
        // too.
        for (const auto& target : p.targets) {
            for (const auto& [name, accessor] : target)
                key += "t" + name + "=" + std::to_string(accessor) + ";";
        }
        std::uint32_t first;
        if (auto it = firstVertexOf.find(key); it != firstVertexOf.end()) {
            first = it->second;
        } else {
            // Taken before the vertices are appended, so it is the place where this primitive's
            // own will start.
            first = static_cast<std::uint32_t>(mesh->vertices.size());
            if (!AppendVertices(model, p, targetCount, *mesh, anyNormals, anyTangents, anyUvs, anyColors,
                                error)) {
                return nullptr;
            }
            firstVertexOf[key] = first;
        }
        std::vector<std::uint32_t> indices;
        if (!PrimitiveIndices(model, p, first, indices, error)) return nullptr;
        // Each primitive becomes a submesh of its own, in file order, even when it shares its
        // vertices with another.
        mesh->subMeshes.push_back(std::move(indices));
    }
    // Has to follow the last primitive, because any of them may still turn a flag on.
    DropUnsetAttributes(*mesh, anyNormals, anyTangents, anyUvs, anyColors);
    glm::dmat4 placement;
    if (!MeshPlacement(model, static_cast<int>(which), placement, error)) return nullptr;
    // An exact identity leaves the numbers from the file untouched, with no rounding from a
    // needless transform.
    if (placement != glm::dmat4(1.0) && !BakePlacement(*mesh, placement, error)) return nullptr;
    // Runs for an unmoved mesh as well, since blend shapes can carry vertices too far without any
    // node transform.
    if (!CheckPlacedPositions(*mesh, error)) return nullptr;
    // Comes after the placement so that the normals follow the final positions and winding.
    // Without submeshes there are no triangles to derive them from.
    if (!anyNormals && !mesh->subMeshes.empty()) mesh->RecalculateNormals();
    // The bounds depend on the vertices, which no longer change after this point.
    mesh->RecalculateBounds();
    std::string why;
    if (!mesh->IsValid(&why)) {
        error = "the mesh is not valid: " + why;
        return nullptr;
    }
    return mesh;
}

}  // namespace engine
