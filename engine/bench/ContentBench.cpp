/*
 * Times the way from content files to live objects: loading a scene into a fresh runtime, loading
 * it again in the same runtime, and copying one template. BenchContent writes a made-up content
 * folder, with a mesh from GridGltf, and deletes it when destroyed, so each benchmark that uses it
 * declares it before the harness that reads from it. The library is a service of the harness's
 * runtime and is pointed at a folder with Configure before anything is installed or loaded.
 * LoadScene is the timed loop shared by the made-up scene and the largest shipped one.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "contentgen/GltfWriter.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"
#include "testkit/Content.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

// A grid of n x n vertices with normals and uvs, as a soap block's mesh might be.
std::string GridGltf(int n) {
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> indices;
    // Vertices are laid out row by row, so the one at (x, y) has index y * n + x; the triangles
    // below rely on this order.
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            positions.insert(positions.end(), {x / float(n), y / float(n), 0});
            normals.insert(normals.end(), {0, 0, -1});
            uvs.insert(uvs.end(), {x / float(n), y / float(n)});
        }
    }
    // Stops one short in both directions, since each square reaches to the next row and column.
    // For n = 45 the first square gives the triangles 0, 45, 1 and 1, 45, 46, and the whole grid
    // 44 x 44 x 6 = 11616 indices.
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            const std::uint32_t i = static_cast<std::uint32_t>(y * n + x);
            indices.insert(indices.end(),
                           {i, i + static_cast<std::uint32_t>(n), i + 1, i + 1,
                            i + static_cast<std::uint32_t>(n), i + static_cast<std::uint32_t>(n) + 1});
        }
    }
    std::vector<unsigned char> bytes;
    nlohmann::json views = nlohmann::json::array(), accessors = nlohmann::json::array();
    // Appends one block to the shared buffer, describes it with a view and an accessor of its own,
    // and returns the accessor's index. The view has to be recorded before the bytes are inserted,
    // because the buffer's size at that moment is the block's offset: with n = 45 the positions
    // take 2025 x 12 = 24300 bytes, so the normals start at 24300. All elements are 4 bytes wide,
    // which keeps every offset a multiple of 4.
    auto add = [&](const void* data, std::size_t size, int type, std::size_t count, const char* kind) {
        views.push_back({{"buffer", 0}, {"byteOffset", bytes.size()}, {"byteLength", size}});
        bytes.insert(bytes.end(), static_cast<const unsigned char*>(data),
                     static_cast<const unsigned char*>(data) + size);
        accessors.push_back(
            {{"bufferView", views.size() - 1}, {"componentType", type}, {"count", count}, {"type", kind}});
        return accessors.size() - 1;
    };
    const auto pos = add(positions.data(), positions.size() * 4, 5126, positions.size() / 3, "VEC3");
    const auto nrm = add(normals.data(), normals.size() * 4, 5126, normals.size() / 3, "VEC3");
    const auto uv = add(uvs.data(), uvs.size() * 4, 5126, uvs.size() / 2, "VEC2");
    const auto idx = add(indices.data(), indices.size() * 4, 5125, indices.size(), "SCALAR");
    nlohmann::json attributes = {{"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}};
    // Both primitives point to the same accessors, so the mesh has two parts without storing its
    // data twice. The buffer travels inside the document as a base64 data URI, so the mesh needs
    // no second file.
    nlohmann::json doc = {
        {"asset", {{"version", "2.0"}}},
        {"meshes",
         {{{"name", "Soap"},
           {"primitives",
            {{{"attributes", attributes}, {"indices", idx}},
             {{"attributes", attributes}, {"indices", idx}}}}}}},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers",
         {{{"byteLength", bytes.size()},
           {"uri", "data:application/octet-stream;base64," + lather::contentgen::Base64Encode(bytes)}}}}};
    return doc.dump();
}

// A content folder in the temporary directory with a soap template and a big scene of them.
class BenchContent {
public:
    BenchContent() {
        // mkdtemp replaces the X's in place, so it needs a writable string, and the folder's real
        // name is known only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "lather-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        Write("meshes/soap.gltf", GridGltf(45));
        Write("materials/soap.material.json", R"({"_Color": [1, 0.8, 0.9, 1]})");
        Write("materials/cut.material.json", R"({"_Color": [1, 1, 1, 1]})");
        Write(
            "animations/spin.anim.json",
            R"({"length": 1, "loop": true, "curves": [{"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}],
                  "events": [{"time": 0.5, "function": "DOPlay"}]})");
        // The template refers to the files written above by their paths under the content folder,
        // and its tween names the child "Soap/Gift" and the Animator state "Spin"; renaming one
        // side means renaming the other.
        Write("templates/Soap.json", R"({"name": "Soap", "transform": {"position": [0, 1, 0]},
            "components": [{"type": "MeshFilter", "sharedMesh": "meshes/soap.gltf"},
                           {"type": "MeshRenderer", "materials": ["materials/soap.material.json", "materials/cut.material.json"]},
                           {"type": "TweenAnimation", "autoPlay": false, "endValue": [0, 2, 0], "ease": "OutBack",
                            "onComplete": [{"target": "Soap/Gift", "method": "Play", "argument": "Spin"}]}],
            "children": [{"name": "Gift", "transform": {"scale": 0.3},
                          "components": [{"type": "MeshFilter", "sharedMesh": "meshes/soap.gltf"},
                                         {"type": "MeshRenderer", "materials": ["materials/soap.material.json"]},
                                         {"type": "Animator", "states": [{"name": "Spin", "clip": "animations/spin.anim.json"}]}]},
                         {"name": "Grid", "children": [{"name": "Plane 0"}, {"name": "Plane 1"}, {"name": "Plane 2"}]}]})");
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < 100; ++i) {
            // Ten soaps to a row: number 37 stands at (7, 0, 3).
            objects.push_back({{"template", "templates/Soap.json"},
                               {"name", "Soap " + std::to_string(i)},
                               {"transform", {{"position", {i % 10, 0, i / 10}}}}});
            // Each panel's binding finds its soap by name, so "Panel 37" needs the object called
            // "Soap 37" above. This gives the scene references between separate objects to
            // resolve.
            nlohmann::json panel = {{"name", "Panel " + std::to_string(i)},
                                    {"components",
                                     {{{"type", "TweenAnimation"},
                                       {"autoPlay", false},
                                       {"onComplete",
                                        {{{"target", "Soap " + std::to_string(i)},
                                          {"component", "TweenAnimation"},
                                          {"method", "DOPlay"}}}}}}},
                                    {"children", nlohmann::json::array()}};
            for (int k = 0; k < 3; ++k) panel["children"].push_back({{"name", "Item " + std::to_string(k)}});
            objects.push_back(panel);
        }
        Write("scenes/Big.json", nlohmann::json{{"objects", objects}}.dump(1));
        Write("build.json", R"({"scenes": ["Big"]})");
    }
    ~BenchContent() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create missing folders, so they are made first.
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path) << text;
    }
    std::filesystem::path dir_;
};

// The largest scene of the shipped content, by file size.
std::string LargestShippedScene(const std::filesystem::path& content) {
    std::string largest;
    std::uintmax_t size = 0;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // result stays empty. Of files equal in size the last one listed wins, and the listing order
    // is unspecified.
    for (const auto& e : std::filesystem::directory_iterator(content / "scenes", ec)) {
        if (e.path().extension() == ".json" && e.file_size(ec) >= size) {
            size = e.file_size(ec);
            // Scenes are loaded by name, without folder or extension: "scenes/Big.json" is "Big".
            largest = e.path().stem().string();
        }
    }
    return largest;
}

// Loading a scene from its files into a fresh runtime: reading, building and copying it in.
void LoadScene(benchmark::State& state, const std::filesystem::path& content, const std::string& scene) {
    for (auto _ : state) {
        state.PauseTiming();  // making and tearing down the runtime is not part of loading
        // A new runtime for each pass also means a new library, so no pass can profit from files
        // read by the one before.
        auto harness = std::make_unique<testkit::Harness>();
        state.ResumeTiming();
        ContentLibrary& library = harness->runtime().Service<ContentLibrary>();
        library.Configure(content);
        if (!library.Install(harness->runtime()) || !harness->runtime().LoadSceneNow(scene)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the scene did not load");
            break;
        }
        benchmark::DoNotOptimize(harness->runtime().Objects().size());
        state.PauseTiming();
        // Torn down while the clock is stopped; resetting after ResumeTiming would count it as
        // loading.
        harness.reset();
        state.ResumeTiming();
    }
}

void BM_LoadLargestShippedScene(benchmark::State& state) {
    const std::filesystem::path content = testkit::ShippedContentDir();
    const std::string scene = LargestShippedScene(content);
    // The label shows which scene was timed, as the choice changes with the shipped content.
    state.SetLabel(scene);
    LoadScene(state, content, scene);
}
BENCHMARK(BM_LoadLargestShippedScene)->Unit(benchmark::kMillisecond);

// 100 soap templates (a 2,025-vertex mesh each, shared) and 100 panels: 900 objects.
void BM_LoadSceneOf900Objects(benchmark::State& state) {
    BenchContent content;
    LoadScene(state, content.dir(), "Big");
}
BENCHMARK(BM_LoadSceneOf900Objects)->Unit(benchmark::kMillisecond);

// Loading the same scene again: its files are read once, so this is the copy alone.
void BM_ReloadSceneOf900Objects(benchmark::State& state) {
    BenchContent content;
    testkit::Harness harness;
    ContentLibrary& library = harness.runtime().Service<ContentLibrary>();
    library.Configure(content.dir());
    library.Install(harness.runtime());
    for (auto _ : state) {
        if (!harness.runtime().LoadSceneNow("Big")) {
            state.SkipWithError("the scene did not load");
            break;
        }
    }
}
BENCHMARK(BM_ReloadSceneOf900Objects)->Unit(benchmark::kMillisecond);

// One copy of a soap template (5 objects, 8 components, references and bindings inside it).
void BM_InstantiateSoapTemplate(benchmark::State& state) {
    BenchContent content;
    testkit::Harness harness;
    ContentLibrary& library = harness.runtime().Service<ContentLibrary>();
    library.Configure(content.dir());
    // No Install here: the template is asked for by its path and no scene is loaded. It is loaded
    // once, outside the timing, and serves as the original for all copies.
    GameObject* soap = library.LoadTemplate("templates/Soap.json");
    if (!soap) {
        state.SkipWithError("the soap template did not load");
        return;
    }
    for (auto _ : state) {
        GameObject* copy = Instantiate(*soap);
        benchmark::DoNotOptimize(copy);
        // Each copy is destroyed with the clock stopped, so that copies do not pile up and later
        // passes meet the same runtime as the first.
        state.PauseTiming();
        harness.runtime().DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateSoapTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
