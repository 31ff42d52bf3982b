/*
 * Loads meshes, pictures, materials, sprites, sounds, fonts and mixer groups through the content
 * library's AssetDatabase and checks both the results and the exact wording of refusals. Each test
 * writes its files into the fixture's content folder, then loads them by relative path, with '#'
 * choosing one part of a file. Helpers build glTF, PNG and WAV bytes in memory, so a test can bend
 * one detail and leave the rest sound. Loaded assets are shared by path, which is why tests that
 * rewrite one file in a loop make a fresh ContentLibrary for each round.
 */
#include <cstring>

#include "ContentFixture.h"
#include "contentgen/GltfWriter.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/AssetFields.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using engine::test::ContentTest;
using engine::test::PngBytes;

namespace {

// Builds a glTF file with one buffer; each Add* call appends a view and an accessor.
class GltfBuilder {
public:
    // The element count is derived from the type: 8 values as VEC2 are 4 elements. Types other
    // than VEC2 and VEC4 are divided by three, so nine values marked SCALAR still claim 3
    // elements, and a mesh using them is wrong in its type alone.
    int AddFloats(const std::vector<float>& values, const char* type) {
        const int count = static_cast<int>(values.size()) / (std::string(type) == "VEC2"   ? 2
                                                             : std::string(type) == "VEC4" ? 4
                                                                                           : 3);
        // 5126 is glTF's component code for a 32-bit float; the two index methods below use 5123
        // for 16-bit and 5125 for 32-bit unsigned integers.
        return Add(values.data(), values.size() * 4, 5126, count, type);
    }
    int AddIndices16(const std::vector<std::uint16_t>& values) {
        return Add(values.data(), values.size() * 2, 5123, static_cast<int>(values.size()), "SCALAR");
    }
    int AddIndices32(const std::vector<std::uint32_t>& values) {
        return Add(values.data(), values.size() * 4, 5125, static_cast<int>(values.size()), "SCALAR");
    }
    // Open to change so that a test can make an accessor lie about its data. Changes must come
    // before Finish, which copies the list into the document.
    nlohmann::json& accessors() { return accessors_; }
    // `more` adds top-level entries such as "nodes".
    std::string Finish(const nlohmann::json& meshes,
                       const nlohmann::json& more = nlohmann::json::object()) const {
        // The buffer travels inside the file as a base64 data URI, so one string is the complete
        // asset and no second file has to be written.
        nlohmann::json doc = {{"asset", {{"version", "2.0"}}},
                              {"meshes", meshes},
                              {"accessors", accessors_},
                              {"bufferViews", views_},
                              {"buffers",
                               {{{"byteLength", bytes_.size()},
                                 {"uri", "data:application/octet-stream;base64," +
                                             lather::contentgen::Base64Encode(bytes_)}}}}};
        // Merges by top-level key: an entry in `more` replaces one of the same name set above.
        doc.update(more);
        return doc.dump();
    }

private:
    // Stores one block of bytes with a view and an accessor of its own, and returns the accessor's
    // index for use in a mesh. Padding goes in before the offset is recorded, as glTF wants
    // accessors aligned to their component size: after three 16-bit indices (6 bytes) the next
    // view starts at 8. The padding belongs to no view, so byteLength stays the true data size.
    int Add(const void* data, std::size_t size, int componentType, int count, const char* type) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        views_.push_back({{"buffer", 0}, {"byteOffset", bytes_.size()}, {"byteLength", size}});
        const auto* p = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
        accessors_.push_back({{"bufferView", views_.size() - 1},
                              {"componentType", componentType},
                              {"count", count},
                              {"type", type}});
        return static_cast<int>(accessors_.size()) - 1;
    }
    std::vector<unsigned char> bytes_;
    nlohmann::json views_ = nlohmann::json::array();
    nlohmann::json accessors_ = nlohmann::json::array();
};

// A quad of two sub-meshes sharing four vertices, with two morph targets ("Fill1", "Fill2").
std::string QuadWithTwoMorphTargets() {
    GltfBuilder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, "VEC3");
    const int nrm = b.AddFloats({0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1}, "VEC3");
    const int uv = b.AddFloats({0, 1, 1, 1, 1, 0, 0, 0}, "VEC2");
    // One sub-mesh has 16-bit indices and the other 32-bit, so both widths are read; the mesh
    // hands both back as 32-bit.
    const int first = b.AddIndices16({0, 2, 1});
    const int second = b.AddIndices32({0, 3, 2});
    const int fill1 = b.AddFloats({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, "VEC3");
    const int fill2 = b.AddFloats({0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 2, 0}, "VEC3");
    const int fill2Normals = b.AddFloats({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}, "VEC3");
    // Only the second target carries normals, so the first must load with its normal deltas left
    // empty.
    nlohmann::json targets = {{{"POSITION", fill1}}, {{"POSITION", fill2}, {"NORMAL", fill2Normals}}};
    // Both primitives name these same accessors. That is what lets the loader keep four vertices
    // instead of storing four for each sub-mesh.
    nlohmann::json attributes = {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}};
    nlohmann::json mesh = {{"name", "Liquid"},
                           {"primitives",
                            {{{"attributes", attributes}, {"indices", first}, {"targets", targets}},
                             {{"attributes", attributes}, {"indices", second}, {"targets", targets}}}},
                           {"extras", {{"targetNames", {"Fill1", "Fill2"}}}}};
    return b.Finish(nlohmann::json::array({mesh}));
}

std::vector<unsigned char> Png2x2() {
    // Four RGBA pixels, each different, so swapped pixels or channels would show. Only the last
    // one is partly transparent.
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    return PngBytes(2, 2, pixels);
}

// 16-bit PCM, mono: `samples` samples at `rate`.
std::vector<unsigned char> Wav(int rate, int samples) {
    std::vector<unsigned char> w;
    // WAV numbers are little-endian. Shifting the bytes out one at a time gives that order on any
    // host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        for (int i = 0; i < 2; ++i) w.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<unsigned char>(t[i]));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    tag("RIFF");
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the head of the data chunk, then the samples.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is plain PCM, and the second 1 is the channel count.
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes a second, then bytes a frame, then bits a sample. All three follow from mono 16-bit
    // sound and must agree with each other.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    // Samples alternate between 0 and half of full scale, so sample 1 reads back as 16384 / 32768
    // = 0.5.
    for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(i % 2 ? 16384 : 0));
    return w;
}

}  // namespace

TEST_F(ContentTest, GltfWithTwoMorphTargetsLoadsBothAsBlendShapes) {
    Write("meshes/liquid.gltf", QuadWithTwoMorphTargets());
    std::string error;
    MeshPtr mesh = library().assets().Load<Mesh>("meshes/liquid.gltf", error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->name, "Liquid");
    EXPECT_EQ(mesh->vertexCount(), 4) << "sub-meshes over the same accessors share their vertices";
    ASSERT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<std::uint32_t>{0, 3, 2}));
    ASSERT_EQ(mesh->normals.size(), 4u);
    EXPECT_EQ(mesh->normals[2], Vector3(0, 0, -1));
    // glTF's v runs down the picture; the engine's runs up.
    ASSERT_EQ(mesh->uv.size(), 4u);
    // Vertex 0 has v = 1 in the file, and 1 - 1 = 0 here.
    EXPECT_EQ(mesh->uv[0], Vector2(0, 0));
    EXPECT_EQ(mesh->uv[2], Vector2(1, 1));
    // The file gives no tangents, and the loader leaves them empty instead of making some up.
    EXPECT_TRUE(mesh->tangents.empty());

    ASSERT_EQ(mesh->blendShapes.size(), 2u);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Fill1"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Fill2"), 1);
    const BlendShape& fill1 = mesh->blendShapes[0];
    const BlendShape& fill2 = mesh->blendShapes[1];
    ASSERT_EQ(fill1.deltaPositions.size(), 4u);
    EXPECT_EQ(fill1.deltaPositions[0], Vector3(0, 1, 0));
    EXPECT_EQ(fill1.deltaPositions[3], Vector3(0));
    EXPECT_TRUE(fill1.deltaNormals.empty());
    EXPECT_EQ(fill2.deltaPositions[2], Vector3(0, 2, 0));
    ASSERT_EQ(fill2.deltaNormals.size(), 4u);
    EXPECT_EQ(fill2.deltaNormals[3], Vector3(0, 0, 1));
    // The bounds cover the mesh at rest. Fill2 would lift vertex 2 from y = 1 to y = 3, yet the
    // maximum stays at 1.
    EXPECT_EQ(mesh->bounds().max(), Vector3(1, 1, 0));
    // Compares pointers: a second load of the same path returns the same mesh object.
    EXPECT_EQ(library().assets().Load<Mesh>("meshes/liquid.gltf", error), mesh) << "loaded once, shared";
}

TEST_F(ContentTest, GltfMeshChoiceAndBrokenFiles) {
    GltfBuilder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int good = b.AddIndices16({0, 1, 2});
    // Three vertices have indices 0 to 2, so 3 is the first one past the end.
    const int past = b.AddIndices16({0, 1, 3});
    const int two = b.AddIndices16({0, 1});
    // Positions the physics library's hull building crashes on.
    const int notANumber = b.AddFloats({0, 0, 0, std::nanf(""), 0, 0, 0, 1, 0}, "VEC3");
    // -1e30 is a finite float, yet it is refused with the same words as NaN: the check also limits
    // how far out a position may lie.
    const int farAway = b.AddFloats({0, 0, 0, 1, 0, 0, 0, -1e30f, 0}, "VEC3");
    // Positions that are not three floats a vertex, and three that claim more vertices than the buffer holds.
    const int scalar = b.AddFloats({0, 1, 0, 0, 1, 0, 0, 0, 1}, "SCALAR");
    const int flat = b.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2");
    const int overrun = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    // Four vertices need 48 bytes and this view has 36. More data is appended to the buffer
    // further down, so the 48 bytes would still fall inside the buffer as a whole; the claim has
    // to be measured against the view.
    b.accessors()[static_cast<std::size_t>(overrun)]["count"] = 4;
    // Leaving out `positions` gives the good triangle, so a mesh built that way can fail only
    // through its indices.
    auto mesh = [&](const char* name, int indices, int positions = -1) {
        return nlohmann::json{
            {"name", name},
            {"primitives",
             {{{"attributes", {{"POSITION", positions < 0 ? pos : positions}}}, {"indices", indices}}}}};
    };
    // Sound corners, and a morph target that moves one of them to nowhere.
    nlohmann::json brokenShape = mesh("BrokenShape", good);
    // No target names are given, so the shape goes by 'Key 0' in the expected message.
    brokenShape["primitives"][0]["targets"] = {
        {{"POSITION", b.AddFloats({0, 0, 0, 0, 0, 0, 0, std::nanf(""), 0}, "VEC3")}}};
    // The order matters, since '#1' picks a mesh by its place: Handle is second. The ten meshes
    // share one file, and a broken one must not keep Handle from loading.
    Write("meshes/many.gltf",
          b.Finish({mesh("Blade", good), mesh("Handle", good), mesh("Past", past), mesh("Two", two),
                    mesh("NaN", good, notANumber), mesh("Far", good, farAway), brokenShape,
                    mesh("Scalar", good, scalar), mesh("Flat", good, flat), mesh("Overrun", good, overrun)}));
    // Stops in the middle of the object, so the text is not valid JSON.
    Write("meshes/notjson.gltf", "{\"asset\": ");
    Write("meshes/mesh.txt", "hello");
    // 100,000 arrays nested in "extras": the glTF parser recurses once a level.
    const std::string deep = R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    Write("meshes/deep.gltf", deep);
    // A binary glTF opens with 12 bytes (magic, version 2, total length), followed by 8 bytes of
    // chunk length and chunk type, which is the 20 in the total. The last word spells "JSON" in
    // little-endian order. The depth limit has to hold on this path as well as for plain .gltf
    // text.
    std::string glb = "glTF";
    for (const std::uint32_t word : {2u, static_cast<std::uint32_t>(20 + deep.size()),
                                     static_cast<std::uint32_t>(deep.size()), 0x4E4F534Au})
        for (int i = 0; i < 4; ++i) glb += static_cast<char>((word >> (8 * i)) & 0xff);
    Write("meshes/deep.glb", glb + deep);

    struct Case {
        const char* path;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {"meshes/many.gltf#Handle", ""},
        {"meshes/many.gltf#1", ""},
        {"meshes/many.gltf", "asset 'meshes/many.gltf': the glTF file has 10 meshes: name one after '#'"},
        {"meshes/many.gltf#Scalar", "asset 'meshes/many.gltf#Scalar': POSITION must be VEC3, not SCALAR"},
        {"meshes/many.gltf#Flat", "asset 'meshes/many.gltf#Flat': POSITION must be VEC3, not VEC2"},
        {"meshes/many.gltf#Overrun",
         "asset 'meshes/many.gltf#Overrun': an accessor reads past the end of its buffer"},
        {"meshes/many.gltf#NaN",
         "asset 'meshes/many.gltf#NaN': POSITION of vertex 1 is (nan, 0, 0): positions must be finite"},
        {"meshes/many.gltf#Far",
         "asset 'meshes/many.gltf#Far': POSITION of vertex 2 is (0, -1e+30, 0): positions must be finite"},
        {"meshes/many.gltf#BrokenShape",
         "asset 'meshes/many.gltf#BrokenShape': the blend shape 'Key 0' moves vertex 2 to (0, nan, 0): "
         "positions must be finite"},
        {"meshes/many.gltf#Hilt", "asset 'meshes/many.gltf#Hilt': the glTF file has no mesh 'Hilt'"},
        {"meshes/many.gltf#Past",
         "asset 'meshes/many.gltf#Past': a primitive has an index past its vertices"},
        {"meshes/many.gltf#Two",
         "asset 'meshes/many.gltf#Two': a primitive's index count is not a multiple of three"},
        {"meshes/notjson.gltf", "asset 'meshes/notjson.gltf': malformed glTF"},
        {"meshes/deep.gltf", "asset 'meshes/deep.gltf': the glTF JSON nests more than 64 levels deep"},
        {"meshes/deep.glb", "asset 'meshes/deep.glb': the glTF JSON nests more than 64 levels deep"},
        {"meshes/mesh.txt",
         "asset 'meshes/mesh.txt': is not a mesh (expected a file ending in .gltf or .glb)"},
        {"meshes/gone.gltf", "missing asset 'meshes/gone.gltf'"},
    };
    for (const Case& c : cases) {
        std::string error;
        MeshPtr loaded = library().assets().Load<Mesh>(c.path, error);
        if (*c.error == '\0') {
            ASSERT_TRUE(loaded) << c.path << ": " << error;
            // Both accepted paths, one by name and one by number, lead to the same mesh.
            EXPECT_EQ(loaded->name, "Handle");
            EXPECT_EQ(loaded->vertexCount(), 3);
        } else {
            EXPECT_FALSE(loaded) << c.path;
            // Searching backwards from position 0 makes this a test for a prefix, so a message may
            // go on with details of its own, such as the parser's after "malformed glTF".
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.path << ": " << error;
        }
    }
    // The content check loads a file of several meshes mesh by mesh: it asks how many there are.
    std::string error;
    // Broken meshes are counted too: the count says what there is to check, not what will load.
    EXPECT_EQ(GltfMeshCount(dir() / "meshes/many.gltf", error), 10u) << error;
    // Zero goes with an error. The text starts without "asset '...'", because this function is
    // given a file and not an asset path.
    EXPECT_EQ(GltfMeshCount(dir() / "meshes/notjson.gltf", error), 0u);
    EXPECT_EQ(error.rfind("malformed glTF", 0), 0u) << error;
}

// A triangle whose buffer (and an image) live in files named by `bufferUri` and `imageUri`.
std::string TriangleWithFiles(const std::string& bufferUri, const std::string& imageUri) {
    // Three vertices of three 4-byte floats make the 36 bytes. There are no indices, so the
    // vertices are used in the order they are stored.
    nlohmann::json doc = {
        {"asset", {{"version", "2.0"}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}},
        {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}}},
        {"bufferViews", {{{"buffer", 0}, {"byteLength", 36}}}},
        {"buffers", {{{"byteLength", 36}, {"uri", bufferUri}}}},
    };
    // Nothing in the mesh uses the image, but its URI has to pass the same folder rule as the
    // buffer's.
    if (!imageUri.empty()) doc["images"] = {{{"uri", imageUri}}};
    return doc.dump();
}

TEST_F(ContentTest, GltfFilesReadOnlyFromTheirOwnFolder) {
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const auto* bytes = reinterpret_cast<const unsigned char*>(triangle);
    WriteBytes("meshes/parts/triangle.bin", std::vector<unsigned char>(bytes, bytes + sizeof triangle));
    // The same good data also lies outside the meshes folder, so the "up" cases are refused for
    // where they point and not because the file is missing.
    WriteBytes("triangle.bin", std::vector<unsigned char>(bytes, bytes + sizeof triangle));
    const std::string outside = "../triangle.bin";
    struct Case {
        const char* name;
        std::string bufferUri, imageUri;
        // The URI as the message quotes it, which is the decoded form: "%2E%2E/triangle.bin" is
        // reported as "../triangle.bin".
        std::string refused;  // empty: loads
    };
    const std::string etc = "../../../../../../../../../../etc/passwd";
    // A plain relative path that goes down into a subfolder is accepted. "file:parts/triangle.bin"
    // names that same file and is still refused, so the scheme alone is enough to rule a URI out.
    const Case cases[] = {
        {"beside", "parts/triangle.bin", "", ""},
        {"up", outside, "", outside},
        {"encoded up", "%2E%2E/triangle.bin", "", outside},
        {"far up", etc, "", etc},
        {"absolute", "/etc/passwd", "", "/etc/passwd"},
        {"file URI", "file:///etc/passwd", "", "file:///etc/passwd"},
        {"file name", "file:parts/triangle.bin", "", "file:parts/triangle.bin"},
        {"image up", "parts/triangle.bin", etc, etc},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("meshes/") + c.name + ".gltf";
        Write(path, TriangleWithFiles(c.bufferUri, c.imageUri));
        std::string error;
        MeshPtr mesh = library().assets().Load<Mesh>(path, error);
        if (c.refused.empty()) {
            ASSERT_TRUE(mesh) << c.name << ": " << error;
            EXPECT_EQ(mesh->vertexCount(), 3);
        } else {
            EXPECT_FALSE(mesh) << c.name;
            // Compares the whole message, so the URI quoted must be the offending one: in "image
            // up" the buffer is fine and the image is named.
            EXPECT_EQ(error,
                      "asset '" + path + "': the buffer or image URI '" + c.refused +
                          "' leaves the mesh's folder (use a data: URI or a relative path inside the folder)")
                << c.name;
        }
    }
}

TEST_F(ContentTest, PicturesSpritesAndMaterialsShareTheTexturesTheyUse) {
    WriteBytes("textures/swirl.png", Png2x2());
    Write(
        "materials/soap.material.json",
        R"({"shader": "Soap", "_Color": "#80ff0040", "_MainTex": "textures/swirl.png", "floats": {"_Glossiness": 0.25}})");
    // The rect is x, y, width, height: the right-hand column of the 2 x 2 picture.
    Write("sprites/corner.sprite.json",
          R"({"texture": "textures/swirl.png", "rect": [1, 0, 1, 2], "border": [0, 1, 0, 1]})");
    AssetDatabase& assets = library().assets();
    std::string error;
    TexturePtr texture = assets.Load<Texture>("textures/swirl.png", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 2);
    // Pixels take four bytes each, so 4 + 1 is the green channel of the second pixel, and 15 below
    // is the alpha of the last.
    EXPECT_EQ(texture->pixels[4 + 1], 255);  // the second pixel is green
    EXPECT_EQ(texture->pixels[15], 128);

    MaterialPtr material = assets.Load<Material>("materials/soap.material.json", error);
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->shader, "Soap");
    // "#80ff0040" reads as red 0x80 = 128, and the last pair gives alpha 0x40 = 64.
    EXPECT_NEAR(material->color().r, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(material->color().a, 64.0f / 255.0f, 1e-6f);
    // The same object as loaded above, not an equal copy, so a picture used in several places is
    // held once.
    EXPECT_EQ(material->mainTexture(), texture);
    EXPECT_FLOAT_EQ(material->GetFloat("_Glossiness"), 0.25f);

    // As the generator writes them: any "_" key is a shader property of the kind its value is.
    Write("materials/soap_round_Outer.json", R"({"name": "Outer", "shader": "Standard", "transparent": true,
        "_Color": [1, 1, 1, 0.5], "_Glossiness": 0.4, "_Metallic": 0, "_EmissionColor": "#000000",
        "_DetailTex": "textures/swirl.png"})");
    MaterialPtr generated = assets.Load<Material>("materials/soap_round_Outer.json", error);
    ASSERT_TRUE(generated) << error;
    EXPECT_EQ(generated->name, "Outer");
    EXPECT_TRUE(generated->transparent);
    // The file sets no queue; 3000 follows from "transparent": true.
    EXPECT_EQ(generated->renderQueue, 3000);
    EXPECT_FLOAT_EQ(generated->GetFloat("_Glossiness"), 0.4f);
    // "_EmissionColor" and "_DetailTex" are both JSON strings, so the JSON type alone cannot tell
    // a colour from a picture path.
    EXPECT_TRUE(generated->HasColor("_EmissionColor"));
    EXPECT_EQ(generated->GetTexture("_DetailTex"), texture);

    // The path was already loaded as a Texture. Asking for a Sprite gives another kind of asset
    // from the same file: one that covers the whole picture and points to the shared texture.
    SpritePtr whole = assets.Load<Sprite>("textures/swirl.png", error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->texture, texture);
    EXPECT_EQ(whole->rect, (Rect{0, 0, 2, 2}));
    SpritePtr corner = assets.Load<Sprite>("sprites/corner.sprite.json", error);
    ASSERT_TRUE(corner) << error;
    EXPECT_EQ(corner->texture, texture);
    EXPECT_EQ(corner->rect, (Rect{1, 0, 1, 2}));
    EXPECT_EQ(corner->border, Vector4(0, 1, 0, 1));
}

TEST_F(ContentTest, BrokenPicturesMaterialsAndSpritesSayWhatIsWrong) {
    WriteBytes("textures/swirl.png", Png2x2());
    // Broken on purpose for the material that uses it: the error must name both the material's key
    // and the picture that failed.
    Write("textures/broken.png", "not a picture");
    Write("materials/a.material.json", R"({"_Color": [1, 2]})");
    Write("materials/b.material.json", R"({"_MainTex": "textures/broken.png"})");
    Write("materials/c.material.json", R"({"colour": [1, 1, 1, 1]})");
    // Starting at 1 with a size of 2, the rect reaches 3 in a picture that is 2 wide and 2 high.
    Write("sprites/a.sprite.json", R"({"texture": "textures/swirl.png", "rect": [1, 1, 2, 2]})");
    // The bad colour sits inside "colors", so the message has to give the full key path,
    // colors._Tint.
    Write("materials/d.material.json", R"({"colors": {"_Tint": "red"}})");
    Write("sprites/b.sprite.json", R"({"texture": "textures/swirl.png", "pixelsPerUnit": 0})");
    struct Case {
        // Picks which Load to call, as the asset type is a template argument and cannot be kept in
        // the table as a value.
        bool sprite;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {false, "materials/a.material.json",
         "asset 'materials/a.material.json': _Color: expected [r, g, b, a] or \"#rrggbb\", got a list of 2"},
        {false, "materials/b.material.json",
         "asset 'materials/b.material.json': _MainTex: asset 'textures/broken.png': malformed picture"},
        {false, "materials/c.material.json",
         "asset 'materials/c.material.json': colour: a material has no setting 'colour' (shader properties "
         "start with '_')"},
        {true, "sprites/a.sprite.json",
         "asset 'sprites/a.sprite.json': rect: reaches outside the 2 x 2 picture"},
        {false, "materials/d.material.json",
         "asset 'materials/d.material.json': colors._Tint: expected [r, g, b, a] or \"#rrggbb\", got the "
         "text "
         "\"red\""},
        {true, "sprites/b.sprite.json",
         "asset 'sprites/b.sprite.json': pixelsPerUnit: expected a number above 0, got the number 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool loaded = c.sprite ? library().assets().Load<Sprite>(c.path, error) != nullptr
                                     : library().assets().Load<Material>(c.path, error) != nullptr;
        EXPECT_FALSE(loaded) << c.path;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST_F(ContentTest, SoundsAndFontsLoadFromTheirFiles) {
    WriteBytes("sounds/click.wav", Wav(8000, 800));
    Write("sounds/broken.wav", "RIFF but not really");
    // Eight bytes that begin with TrueType's version tag are enough. Loading checks what kind of
    // file it is and does not need glyph tables.
    WriteBytes("fonts/Round.ttf", {0, 1, 0, 0, 0, 0, 0, 0});
    Write("fonts/Fake.ttf", "text");
    AssetDatabase& assets = library().assets();
    std::string error;
    SoundDataPtr click = assets.Load<SoundData>("sounds/click.wav", error);
    ASSERT_TRUE(click) << error;
    EXPECT_EQ(click->sampleRate, 8000);
    EXPECT_EQ(click->channels, 1);
    EXPECT_EQ(click->samples.size(), 800u);
    EXPECT_NEAR(click->samples[1], 0.5f, 1e-4f);
    // 800 samples at 8000 a second last 0.1 s.
    EXPECT_NEAR(click->length(), 0.1f, 1e-6f);
    EXPECT_FALSE(assets.Load<SoundData>("sounds/broken.wav", error));
    EXPECT_EQ(error.rfind("asset 'sounds/broken.wav': malformed sound", 0), 0u) << error;

    FontAssetPtr font = assets.Load<FontAsset>("fonts/Round.ttf", error);
    ASSERT_TRUE(font) << error;
    // The font asset keeps the resolved path of its file.
    EXPECT_EQ(font->file, dir() / "fonts/Round.ttf");
    EXPECT_FALSE(assets.Load<FontAsset>("fonts/Fake.ttf", error));
    // The whole message is compared here, as the wording is the loader's own and not a decoder's.
    EXPECT_EQ(error, "asset 'fonts/Fake.ttf': malformed font: not a TrueType or OpenType file");
}

TEST_F(ContentTest, AssetsAreSearchedInTheContentFolderFirstThenTheGeneratedOnes) {
    engine::test::TempDir generated;
    std::filesystem::create_directories(generated.path() / "meshes");
    GltfBuilder b;
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const std::string tri =
        b.Finish({{{"name", "Generated"}, {"primitives", {{{"attributes", {{"POSITION", pos}}}}}}}});
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before anything loads it.
    std::ofstream(generated.path() / "meshes/soap.gltf") << tri;
    std::ofstream(generated.path() / "meshes/both.gltf") << tri;
    // Exists in both folders, so resolving it shows which one is searched first.
    Write("meshes/both.gltf", nlohmann::json::parse(tri).dump());
    // The first argument is the content folder; the list holds further folders, tried when the
    // content folder lacks the file.
    library().Configure(dir(), {generated.path()});
    EXPECT_EQ(library().assets().Resolve("meshes/soap.gltf"), generated.path() / "meshes/soap.gltf");
    EXPECT_EQ(library().assets().Resolve("meshes/both.gltf"), dir() / "meshes/both.gltf");
    // A path that climbs out with ".." resolves to an empty path, not to a file next to the
    // folder.
    EXPECT_EQ(library().assets().Resolve("../meshes/soap.gltf"), std::filesystem::path());
    EXPECT_TRUE(library().assets().Load<Mesh>("meshes/soap.gltf"));
}

namespace {
// A module's own kind of asset, made from a sound.
struct Jingle {
    float seconds = 0;
};
class JinglePlayer : public Component {
public:
    // Scene files fill this field with an asset path; the type registered for Jingle turns that
    // path into an object.
    std::shared_ptr<Jingle> jingle;
    static void Describe(TypeInfo<JinglePlayer>& t) { t.field("jingle", &JinglePlayer::jingle); }
};
}  // namespace

TEST_F(ContentTest, OtherModulesAddTheirOwnKindsOfAsset) {
    // The text is what messages call this kind of asset. The loader builds on the database it is
    // handed, so the sound is found and decoded by the usual SoundData rules, and a failed inner
    // load has already filled in `error` by the time null is returned.
    RegisterAssetType<Jingle>("a jingle",
                              [](const std::string& path, const std::filesystem::path&, AssetDatabase& assets,
                                 std::string& error) -> std::shared_ptr<Jingle> {
                                  SoundDataPtr sound = assets.Load<SoundData>(path, error);
                                  return sound ? std::make_shared<Jingle>(Jingle{sound->length()}) : nullptr;
                              });
    TypeRegistry::Get().Register<JinglePlayer>("JinglePlayer");
    WriteBytes("sounds/win.wav", Wav(8000, 4000));
    Write(
        "scenes/Win.json",
        R"({"objects": [{"name": "Player", "components": [{"type": "JinglePlayer", "jingle": "sounds/win.wav"}]},
                                          {"name": "Other", "components": [{"type": "JinglePlayer", "jingle": "sounds/lose.wav"}]}]})");
    ContentLibrary fresh;  // made after the registration, so it knows jingles
    // A missing sound is expected here, and the test reads it from problems() instead of the log.
    fresh.SetLogProblems(false);
    fresh.Configure(dir());
    // One bad reference fails the whole template, although the first object's jingle is good. The
    // one problem listed belongs to "Other", which shows that "Player" resolved.
    EXPECT_FALSE(fresh.LoadSceneTemplate("Win"));
    ASSERT_EQ(fresh.problems().size(), 1u);
    EXPECT_EQ(fresh.problems()[0].Text(),
              "scenes/Win.json: Other: JinglePlayer.jingle: missing asset 'sounds/lose.wav'");
    std::string error;
    auto jingle = fresh.assets().Load<Jingle>("sounds/win.wav", error);
    ASSERT_TRUE(jingle) << error;
    // 4000 samples at 8000 a second.
    EXPECT_FLOAT_EQ(jingle->seconds, 0.5f);
}

TEST_F(ContentTest, AudioSourcesTakeTheirClipAndMixerGroupFromContent) {
    WriteBytes("sounds/pop.wav", Wav(8000, 800));
    // The group name and the exposed parameter are separate: the group "Effects" is driven by the
    // parameter "Sound". Asset paths use the group name after '#'.
    Write("audio/Game.mixer.json", R"({"name": "Game", "groups": [{"name": "Music", "exposed": "Music"},
                                                                  {"name": "Effects", "exposed": "Sound"}]})");
    Write("scenes/Sound.json", R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "sounds/pop.wav", "loop": true, "volume": 0.5,
         "outputAudioMixerGroup": "audio/Game.mixer.json#Music"},
        {"type": "AudioSource", "clip": "sounds/pop.wav", "outputAudioMixerGroup": "audio/Game.mixer.json#Effects"}]}]})");
    Install({"Sound"});
    ASSERT_TRUE(runtime().LoadSceneNow("Sound")) << ProblemTexts();
    const auto sources = Find("Speaker")->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[0]->clip);
    // Two sources with the same clip path share one clip object.
    EXPECT_EQ(sources[0]->clip, sources[1]->clip);
    EXPECT_EQ(sources[0]->clip->frequency(), 8000);
    EXPECT_TRUE(sources[0]->loop);
    ASSERT_TRUE(sources[0]->outputAudioMixerGroup && sources[1]->outputAudioMixerGroup);
    EXPECT_EQ(sources[0]->outputAudioMixerGroup->name(), "Music");
    // Both groups belong to the one mixer the file describes.
    EXPECT_EQ(sources[0]->outputAudioMixerGroup->parent(), sources[1]->outputAudioMixerGroup->parent());

    std::string error;
    // The mixer file itself is good, so the message must name the missing group and not call the
    // file malformed.
    EXPECT_FALSE(library().assets().Load<AudioMixerGroup>("audio/Game.mixer.json#Drums", error));
    EXPECT_EQ(error, "asset 'audio/Game.mixer.json#Drums': the mixer has no group 'Drums'");
}

TEST_F(ContentTest, GltfFilesThatLieAboutTheirDataAreRefusedNotTrusted) {
    struct Case {
        const char* what;
        // Replaces the one accessor of an otherwise good file whose view holds 36 bytes, enough
        // for three vertices.
        nlohmann::json accessor;
        const char* error;
    };
    // The huge count is 2^62. Times 12 bytes a vertex that is 3 * 2^64, which wraps to 0 in 64-bit
    // arithmetic, so a plain "count * size <= length" test would let it through. An accessor
    // without a view is legal glTF and stands for zeros; no buffer limits its count, so it needs a
    // limit of its own before memory is set aside.
    const Case cases[] = {
        {"count past the buffer",
         {{"bufferView", 0}, {"componentType", 5126}, {"count", 1000000}, {"type", "VEC3"}},
         "an accessor reads past the end of its buffer"},
        {"huge count",
         {{"bufferView", 0}, {"componentType", 5126}, {"count", 4611686018427387904ull}, {"type", "VEC3"}},
         "an accessor reads past the end of its buffer"},
        {"offset past the view",
         {{"bufferView", 0}, {"byteOffset", 400}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
         "an accessor reads past the end of its buffer"},
        {"no data and a huge count",
         {{"componentType", 5126}, {"count", 100000000}, {"type", "VEC3"}},
         "an accessor without data claims 100000000 elements"},
        {"missing view",
         {{"bufferView", 9}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
         "a buffer view index is out of range"},
    };
    for (const Case& c : cases) {
        GltfBuilder b;
        b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
        b.accessors()[0] = c.accessor;
        Write("meshes/lie.gltf", b.Finish({{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}));
        // Each case writes the same path, and a new library holds nothing from the case before.
        ContentLibrary fresh;
        fresh.Configure(dir());
        std::string error;
        EXPECT_FALSE(fresh.assets().Load<Mesh>("meshes/lie.gltf", error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// Buffers given as data URIs are decoded ahead of the glTF parser; one that holds less than it
// claims is still refused in the parser's words, which name no file of ours.
TEST_F(ContentTest, AGltfBufferShorterThanItClaimsIsRefused) {
    GltfBuilder b;
    b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    nlohmann::json doc =
        nlohmann::json::parse(b.Finish({{{"primitives", {{{"attributes", {{"POSITION", 0}}}}}}}}));
    // The data URI still decodes to 36 bytes; only the claim grows.
    doc["buffers"][0]["byteLength"] = 4000;
    Write("meshes/short.gltf", doc.dump());
    std::string error;
    EXPECT_FALSE(library().assets().Load<Mesh>("meshes/short.gltf", error));
    EXPECT_EQ(error.rfind("asset 'meshes/short.gltf': malformed glTF: ", 0), 0u) << error;
    EXPECT_EQ(error.find("embedded"), std::string::npos) << error;
}

namespace {

// Two meshes, "Other" and "Tri", placed by `nodes`. Tri is one triangle facing +z (its winding and
// its normals agree), with one leaning normal so that a stretch tells the inverse transpose from the
// plain matrix, and a blend shape that lifts its top vertex.
std::string PlacedTriangle(const nlohmann::json& nodes) {
    GltfBuilder b;
    // Makes (lean, lean, 0) a unit vector, since 0.5 + 0.5 = 1.
    const float lean = std::sqrt(0.5f);
    const int pos = b.AddFloats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
    const int nrm = b.AddFloats({0, 0, 1, 0, 0, 1, lean, lean, 0}, "VEC3");
    // The fourth value is the tangent's handedness, +1 in the file.
    const int tan = b.AddFloats({1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1}, "VEC4");
    const int lift = b.AddFloats({0, 0, 0, 0, 0, 0, 0, 1, 0}, "VEC3");
    const int idx = b.AddIndices16({0, 1, 2});
    nlohmann::json primitive = {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}, {"TANGENT", tan}}},
                                {"indices", idx},
                                {"targets", {{{"POSITION", lift}}}}};
    nlohmann::json other = {{"name", "Other"},
                            {"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}};
    nlohmann::json tri = {{"name", "Tri"}, {"primitives", {primitive}}};
    // The order fixes the numbers the nodes use: mesh 0 is Other and mesh 1 is Tri.
    return b.Finish({other, tri}, {{"nodes", nodes}});
}

// Measures the distance between the points, so one tolerance covers the three axes together.
// `which` names the case and `what` the quantity.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, const char* which) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f)
        << which << ": " << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace

TEST_F(ContentTest, AGltfMeshComesOutWhereItsNodesPlaceIt) {
    struct Case {
        const char* what;
        nlohmann::json nodes;
        Vector3 corner;  // where (1, 0, 0) goes
        Vector3 tangent;
        Vector3 leaningNormal;
        Vector3 lift;  // the blend shape's delta
        // True when the placement reverses handedness, which flips the sign expected in the
        // tangent's w.
        bool mirrored;
    };
    // Used twice: for the leaning normal, and in the rotation (0, 0, lean, lean), a quaternion for
    // a quarter turn about z.
    const float lean = std::sqrt(0.5f);
    // Stretching x by 2 takes the normal (1, 1, 0) to (0.5, 1, 0) under the inverse transpose. Its
    // length is sqrt(0.25 + 1), hence this factor. The plain matrix would lean it the other way,
    // towards (2, 1, 0).
    const float stretched = 1.0f / std::sqrt(1.25f);
    // In the child case the corner (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0), moved to
    // (1, 2, 0) and then by the parent to (1, 2, 5). The lift (0, 1, 0) is a difference, so it is
    // scaled and turned to (-2, 0, 0) but never moved. glTF matrices are stored by column, so the
    // 3 in the stretched case is a move along x: 2 * 1 + 3 = 5.
    const Case cases[] = {
        {"no node shows it",
         nlohmann::json::array(),
         {1, 0, 0},
         {1, 0, 0},
         {lean, lean, 0},
         {0, 1, 0},
         false},
        // The first node shows the other mesh: its move must not reach Tri.
        {"child of a moved parent",
         {{{"mesh", 0}, {"translation", {100, 0, 0}}},
          {{"children", {2}}, {"translation", {0, 0, 5}}},
          {{"mesh", 1}, {"translation", {1, 0, 0}}, {"rotation", {0, 0, lean, lean}}, {"scale", {2, 2, 2}}}},
         {1, 2, 5},
         {0, 1, 0},
         {-lean, lean, 0},
         {-2, 0, 0},
         false},
        {"stretched by a matrix",
         {{{"mesh", 1}, {"matrix", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1}}}},
         {5, 0, 0},
         {1, 0, 0},
         {0.5f * stretched, stretched, 0},
         {0, 1, 0},
         false},
        {"mirrored",
         {{{"mesh", 1}, {"scale", {-1, 1, 1}}}},
         {-1, 0, 0},
         {-1, 0, 0},
         {-lean, lean, 0},
         {0, 1, 0},
         true},
    };
    for (const Case& c : cases) {
        Write("meshes/placed.gltf", PlacedTriangle(c.nodes));
        ContentLibrary fresh;
        fresh.Configure(dir());
        std::string error;
        MeshPtr mesh = fresh.assets().Load<Mesh>("meshes/placed.gltf#Tri", error);
        ASSERT_TRUE(mesh) << c.what << ": " << error;
        // Vertex 1 is the corner; vertex 2 has the leaning normal and is the one the blend shape
        // lifts.
        ExpectNear(mesh->vertices[1], c.corner, "corner", c.what);
        ExpectNear(Vector3(mesh->tangents[1]), c.tangent, "tangent", c.what);
        ExpectNear(mesh->normals[2], c.leaningNormal, "leaning normal", c.what);
        ExpectNear(mesh->blendShapes[0].deltaPositions[2], c.lift, "blend shape", c.what);
        // The file's w of 1 reads as -1 (glTF's v runs down the picture); a mirror turns it back.
        EXPECT_FLOAT_EQ(mesh->tangents[1].w, c.mirrored ? 1.0f : -1.0f) << c.what;
        // The triangle's front, from its winding, still faces the way its flat normal points.
        const auto& tri = mesh->subMeshes[0];
        // A mirror reverses the order in which the corners run round the triangle. Unless the
        // loader reverses the indices to match, this cross product points against the normal and
        // the face would be culled from the front.
        const Vector3 a = mesh->vertices[tri[0]], b = mesh->vertices[tri[1]], d = mesh->vertices[tri[2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), mesh->normals[0]), 0.0f) << c.what;
    }
}

TEST_F(ContentTest, GltfNodesThatCannotPlaceAMeshAreRefused) {
    // Node 0 and node 1 are each other's child in the first case, so a walk up the parents would
    // not end. A scale of 0 leaves the matrix without an inverse, which the normals need. With the
    // scale of 1e20, vertex 0 stays at the origin, so vertex 1 is the first one out of range.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{{"mesh", 1}, {"children", {1}}}, {{"children", {0}}}}, "the nodes' parents form a loop"},
        {{{{"mesh", 1}, {"children", {7}}}}, "a node's child index is out of range"},
        {{{{"mesh", 1}}, {{"children", {0}}}, {{"children", {0}}}},
         "a node is the child of more than one node"},
        {{{{"mesh", 1}, {"scale", {1, 0, 1}}}}, "a node's transform flattens the mesh"},
        // Each vertex is sound, but not where the node puts it.
        {{{{"mesh", 1}, {"translation", {0, 1e30, 0}}}},
         "its nodes place vertex 0 at (0, 1e+30, 0): positions must be finite"},
        {{{{"mesh", 1}, {"scale", {1e20, 1e20, 1e20}}}},
         "its nodes place vertex 1 at (1e+20, 0, 0): positions must be finite"},
    };
    for (const auto& [nodes, expected] : cases) {
        Write("meshes/placed.gltf", PlacedTriangle(nodes));
        ContentLibrary fresh;
        fresh.Configure(dir());
        std::string error;
        EXPECT_FALSE(fresh.assets().Load<Mesh>("meshes/placed.gltf#Tri", error)) << expected;
        // Searched for anywhere in the message, because the asset's path comes first.
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
