/*
 * Gives content tests a PNG encoder, a component to load data into, and a fixture that joins a
 * folder on disk to a running engine. A test writes JSON and image files under the fixture's
 * folder, and the content library, pointed at that folder in SetUp, reads them from there. Install
 * then writes the build list and hands it to the runtime. The component's described names are the
 * keys content uses, while its plain counters and flags record what ran.
 */
#pragma once

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Binding.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "store/TempDir.h"
#include "testkit/Harness.h"

namespace engine::test {

// A PNG file of `width` x `height` RGBA pixels.
inline std::vector<unsigned char> PngBytes(int width, int height, const unsigned char* rgba) {
    std::vector<unsigned char> out;
    // The encoder hands its output to the callback, which appends, so the result is right however
    // many pieces arrive. The last argument is the row stride in bytes: a 2-pixel row takes 8, so
    // `rgba` must hold width * height * 4 bytes with no padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* v = static_cast<std::vector<unsigned char>*>(context);
            v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, width, height, 4, rgba, width * 4);
    return out;
}

// A component with a field of every kind the content can set, and methods for bindings.
class Probe : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vector3 offset{0};
    Color tint{1};
    Quaternion turn{1, 0, 0, 0};
    std::vector<std::string> names;
    std::vector<float> values;
    Ref<GameObject> other;
    Ref<Probe> peer;
    Ref<Transform> anchor;
    std::vector<Ref<GameObject>> items;
    Ref<GameObject> prefab;
    MeshPtr mesh;
    MaterialPtr material;
    std::vector<Binding> onClick;

    // Left out of Describe: these change only through Awake and the methods below, so a test can
    // tell a call from a loaded value.
    int pings = 0;
    int given = 0;
    std::string heard;
    bool awoken = false;

    void Awake() override { awoken = true; }
    void Ping() { ++pings; }
    void Give(int n) { given = n; }
    void Say(std::string text) { heard = std::move(text); }

    static void Describe(TypeInfo<Probe>& t) {
        t.field("count", &Probe::count)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label)
            .field("flag", &Probe::flag)
            .field("offset", &Probe::offset)
            .field("tint", &Probe::tint)
            .field("turn", &Probe::turn)
            .field("names", &Probe::names)
            .field("values", &Probe::values)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer)
            .field("anchor", &Probe::anchor)
            .field("items", &Probe::items)
            .field("prefab", &Probe::prefab)
            .field("mesh", &Probe::mesh)
            .field("material", &Probe::material)
            .field("onClick", &Probe::onClick)
            .method("Ping", &Probe::Ping)
            .method("Give", &Probe::Give)
            .method("Say", &Probe::Say);
    }
};

// A content folder of its own for each test, on a headless runtime.
class ContentTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it first, since Install needs the library
    // configured.
    void SetUp() override {
        TypeRegistry::Get().Register<Probe>("Probe");
        library().Configure(dir_.path());
    }

    ContentLibrary& library() { return harness_.runtime().Service<ContentLibrary>(); }
    Runtime& runtime() { return harness_.runtime(); }
    const std::filesystem::path& dir() const { return dir_.path(); }

    void Write(const std::string& path, const std::string& text) {
        const auto file = dir_.path() / path;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps line endings as given, and an existing file is replaced.
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
        const auto file = dir_.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A build list of the given scenes, installed into the runtime.
    void Install(const std::vector<std::string>& scenes) {
        std::string list;
        // {"Menu", "Level"} becomes "Menu", "Level" with the quotes included. Names are not
        // escaped, so they must not contain quotes or backslashes.
        for (const auto& s : scenes) list += (list.empty() ? "\"" : ", \"") + s + "\"";
        Write("build.json", "{\"scenes\": [" + list + "]}");
        ASSERT_TRUE(library().Install(runtime()));
    }
    // Every problem text, one a line (for failure messages).
    std::string ProblemTexts() {
        std::string all;
        for (const auto& p : library().problems()) all += p.Text() + "\n";
        return all;
    }
    GameObject* Find(const std::string& name) { return runtime().Find(name); }

    // Declared before the harness so that it is destroyed after it: the folder object outlives the
    // runtime that uses its path.
    TempDir dir_;
    testkit::Harness harness_{0.1f};
};

}  // namespace engine::test
