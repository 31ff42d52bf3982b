/*
 * Checks the glTF writer by reading its output back with an independent loader, tinygltf, and
 * comparing it with the source mesh. BuildModels supplies the real assets, GltfWriter::Write turns
 * each into binary glTF bytes, Load parses them, and ReadAccessor pulls typed arrays out of the
 * buffer. Values are compared exactly where floats are simply copied, and with a tolerance where
 * they pass through arithmetic or text. Base64Encode is tested separately against fixed strings.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <string>

#include "contentgen/GltfWriter.h"
#include "contentgen/ModelLibrary.h"

namespace lather::contentgen {
namespace {

// Follows accessor to buffer view to buffer and copies the bytes as they lie. T must match the
// stored element exactly and the data must be tightly packed, since neither component type nor
// stride is consulted. An index of -1 turns into a huge size_t, so at() throws.
template <typename T>
std::vector<T> ReadAccessor(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& acc = model.accessors.at(static_cast<size_t>(index));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<size_t>(acc.bufferView));
    const tinygltf::Buffer& buffer = model.buffers.at(static_cast<size_t>(view.buffer));
    std::vector<T> out(acc.count);
    std::memcpy(out.data(), buffer.data.data() + view.byteOffset + acc.byteOffset, acc.count * sizeof(T));
    return out;
}

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// that returns a model. Warnings count as failures too, which catches output the loader merely
// tolerates.
tinygltf::Model Load(const std::vector<uint8_t>& bytes) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    EXPECT_TRUE(loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                            static_cast<unsigned>(bytes.size()), ""));
    EXPECT_EQ(error, "");
    EXPECT_EQ(warning, "");
    return model;
}

// The reference points into the caller's vector, which must outlive it and not be empty: an
// unknown name records a failure and falls back to the first model, so the test can run on.
const ModelAsset& Find(const std::vector<ModelAsset>& models, const std::string& name) {
    for (const ModelAsset& m : models) {
        if (m.name == name) return m;
    }
    ADD_FAILURE() << "no model " << name;
    return models.front();
}

// Every mesh (soaps with two sub-meshes, liquids with two blend shapes, knives of several parts) comes
// back from tinygltf exactly as written: attributes, sub-meshes with their materials, morph targets by
// name.
TEST(GltfWriter, RoundTripsThroughTinyGltf) {
    std::vector<ModelAsset> models;
    std::string error;
    ASSERT_TRUE(BuildModels(models, error)) << error;
    for (const ModelAsset& asset : models) {
        SCOPED_TRACE(asset.name);
        const Mesh& mesh = asset.mesh;
        // The writer's bytes go straight to the loader in memory; no file is involved.
        const tinygltf::Model model = Load(GltfWriter::Write(asset.name, mesh, asset.materials));
        ASSERT_EQ(model.meshes.size(), 1u);
        const tinygltf::Mesh& m = model.meshes[0];
        EXPECT_EQ(m.name, asset.name);
        ASSERT_EQ(m.primitives.size(), mesh.subMeshes.size());
        ASSERT_EQ(model.materials.size(), asset.materials.size());
        for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
            const tinygltf::Primitive& p = m.primitives[s];
            EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
            // Material indices follow sub-mesh order, so slot s of the asset belongs to sub-mesh
            // s.
            EXPECT_EQ(p.material, static_cast<int>(s));
            EXPECT_EQ(model.materials[s].name, asset.materials[s].name);
            EXPECT_FLOAT_EQ(static_cast<float>(model.materials[s].pbrMetallicRoughness.baseColorFactor[0]),
                            asset.materials[s].color.r);
            // Indices are not rebased per sub-mesh: every primitive refers to the full vertex
            // arrays, which is why the vertex count below is the whole mesh's.
            EXPECT_EQ(ReadAccessor<uint32_t>(model, p.indices), mesh.subMeshes[s].indices);

            const std::vector<glm::vec3> positions =
                ReadAccessor<glm::vec3>(model, p.attributes.at("POSITION"));
            const std::vector<glm::vec3> normals = ReadAccessor<glm::vec3>(model, p.attributes.at("NORMAL"));
            const std::vector<glm::vec4> tangents =
                ReadAccessor<glm::vec4>(model, p.attributes.at("TANGENT"));
            const std::vector<glm::vec2> uvs = ReadAccessor<glm::vec2>(model, p.attributes.at("TEXCOORD_0"));
            ASSERT_EQ(positions.size(), mesh.VertexCount());
            for (size_t i = 0; i < positions.size(); ++i) {
                ASSERT_EQ(positions[i], mesh.positions[i]) << i;
                ASSERT_EQ(normals[i], mesh.normals[i]) << i;
                // glTF's v runs down the image and flips the bitangent with it.
                ASSERT_FLOAT_EQ(uvs[i].y, 1.0f - mesh.uvs[i].y) << i;
                ASSERT_EQ(glm::vec3(tangents[i]), glm::vec3(mesh.tangents[i])) << i;
                // Flipping v reverses the direction in which it grows, so the handedness sign must
                // change as well: v = 0.25 becomes 0.75 and a sign of 1 becomes -1. Changing one
                // without the other would invert normal maps.
                ASSERT_EQ(tangents[i].w, -mesh.tangents[i].w) << i;
            }
            const tinygltf::Accessor& posAcc =
                model.accessors[static_cast<size_t>(p.attributes.at("POSITION"))];
            // glTF requires minimum and maximum on position accessors, and viewers use them for
            // bounds, so they have to agree with the mesh itself.
            const Bounds b = mesh.ComputeBounds();
            ASSERT_EQ(posAcc.minValues.size(), 3u);
            EXPECT_FLOAT_EQ(static_cast<float>(posAcc.minValues[1]), b.min.y);
            EXPECT_FLOAT_EQ(static_cast<float>(posAcc.maxValues[1]), b.max.y);

            ASSERT_EQ(p.targets.size(), mesh.morphTargets.size());
            for (size_t t = 0; t < p.targets.size(); ++t) {
                // Targets hold offsets from the base mesh rather than absolute positions, so they
                // are compared with the deltas directly.
                EXPECT_EQ(ReadAccessor<glm::vec3>(model, p.targets[t].at("POSITION")),
                          mesh.morphTargets[t].positionDeltas);
                EXPECT_EQ(ReadAccessor<glm::vec3>(model, p.targets[t].at("NORMAL")),
                          mesh.morphTargets[t].normalDeltas);
            }
        }
        if (!mesh.morphTargets.empty()) {
            // Core glTF has no field for morph target names; by common convention they go into the
            // mesh extras as targetNames, in target order.
            ASSERT_TRUE(m.extras.Has("targetNames"));
            const tinygltf::Value& names = m.extras.Get("targetNames");
            ASSERT_EQ(names.ArrayLen(), mesh.morphTargets.size());
            for (size_t t = 0; t < mesh.morphTargets.size(); ++t)
                EXPECT_EQ(names.Get(static_cast<int>(t)).Get<std::string>(), mesh.morphTargets[t].name);
            // All weights start at zero, so a loaded model shows its base shape until something
            // drives it.
            EXPECT_EQ(m.weights, std::vector<double>(mesh.morphTargets.size(), 0.0));
        }
    }
}

TEST(GltfWriter, ASubMeshWithoutASlotGetsTheDefaultMaterial) {
    std::vector<ModelAsset> models;
    std::string error;
    ASSERT_TRUE(BuildModels(models, error)) << error;
    const ModelAsset& soap = Find(models, "soap_oval");
    // Passes one material for a mesh with two sub-meshes, so the second has no slot.
    const tinygltf::Model model = Load(GltfWriter::Write(soap.name, soap.mesh, {soap.materials[0]}));
    ASSERT_EQ(model.meshes[0].primitives.size(), 2u);
    EXPECT_EQ(model.meshes[0].primitives[0].material, 0);
    // tinygltf reports -1 when a primitive names no material, and glTF then prescribes the default
    // one.
    EXPECT_EQ(model.meshes[0].primitives[1].material, -1);
}

TEST(GltfWriter, Base64MatchesTheStandardAlphabetAndPadding) {
    struct Case {
        std::string in, out;
    };
    // One, two and three input bytes cover both padding lengths and none; four bytes add a second
    // group. The last case has bytes above 127 and gives the sextets 63, 63, 59, 61, so it reaches
    // the end of the alphabet and would expose sign extension.
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\xfd", "//79"}};
    for (const Case& c : cases)
        EXPECT_EQ(Base64Encode(std::vector<uint8_t>(c.in.begin(), c.in.end())), c.out) << c.in;
}

}  // namespace
}  // namespace lather::contentgen
