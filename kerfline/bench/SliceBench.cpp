// A two-way capped cut of generated closed meshes, against a plain pass that only copies every
// triangle to one of two arrays by a side test. Allocations are counted per cut.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <map>
#include <new>
#include <utility>

#include "AllocationCounter.h"
#include "TestMeshes.h"
#include "kerfline/Slicer.h"

namespace {

using namespace Kerfline;
using KerflineTest::OwnedMesh;

enum Shape { kSphere, kTorus, kRoundedBox };
enum Cut { kHorizontal, kOblique };

// Sizes near 1k, 10k, 100k and 1M triangles for each shape, closed by their indices: the generators
// repeat seam vertices a rounding apart, and the exact cap only closes loops whose ends meet.
OwnedMesh Generate(Shape shape, int size) {
    static const int sphereRings[] = {16, 50, 158, 500};
    static const int torusRings[] = {32, 100, 316, 1000};
    static const int boxGrid[] = {9, 29, 91, 289};
    switch (shape) {
        case kSphere:
            return KerflineTest::Welded(KerflineTest::UvSphere(sphereRings[size], 2 * sphereRings[size]));
        case kTorus:
            return KerflineTest::Welded(KerflineTest::Torus(torusRings[size], torusRings[size] / 2));
        default:
            return KerflineTest::Welded(KerflineTest::RoundedBox(boxGrid[size]));
    }
}

OwnedMesh& Cached(Shape shape, int size) {
    static std::map<std::pair<int, int>, OwnedMesh> meshes;
    auto it = meshes.find({shape, size});
    if (it == meshes.end()) {
        it = meshes.emplace(std::make_pair(static_cast<int>(shape), size), Generate(shape, size)).first;
    }
    return it->second;
}

Plane CutPlane(Cut cut) {
    // Slightly off the centre so that the horizontal plane does not run through a vertex ring.
    const glm::vec3 centre(0.0f, 0.0123f, 0.0f);
    return cut == kHorizontal ? Plane(centre, glm::vec3(0, 1, 0))
                              : Plane(centre, glm::normalize(glm::vec3(0.3f, 1.0f, 0.45f)));
}

// One cut per iteration; range 3 is the cap mode (0 convex, 1 exact), range 4 weld (0 or 1), range
// 5 the thread count. Threaded cuts are timed by the wall clock (UseRealTime), so Mtri/s is what a
// caller waiting for the cut sees, not the main thread's share of the work.
void BM_Slice(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const Cut cut = static_cast<Cut>(state.range(2));
    SliceOptions options;
    options.cap = state.range(3) == 0 ? CapMode::Convex : CapMode::Exact;
    options.weld = state.range(4) != 0;
    options.threads = static_cast<std::uint32_t>(state.range(5));
    OwnedMesh& mesh = Cached(shape, size);
    const MeshView view = mesh.View();
    const Plane plane = CutPlane(cut);
    SlicedHull out;
    SliceWorkspace ws;
    // The first cut sizes every buffer; the steady state is what a stream of cuts sees.
    Slicer::Slice(view, plane, TextureRegion(), 1, out, ws, options);
    const long long before = KerflineTest::Allocations();
    for (auto _ : state) {
        const SliceResult result = Slicer::Slice(view, plane, TextureRegion(), 1, out, ws, options);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out.upperHull());
    }
    const double cuts = static_cast<double>(state.iterations());
    state.counters["allocs/cut"] = static_cast<double>(KerflineTest::Allocations() - before) / cuts;
    state.counters["tris"] = static_cast<double>(mesh.TriangleCount());
    state.counters["capTris"] = out.upperHull() ? out.upperHull()->capTriangleCount : 0;
    state.counters["Mtri/s"] = benchmark::Counter(cuts * static_cast<double>(mesh.TriangleCount()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// The floor to compare with: every triangle's positions, normals and uvs copied into one of two
// reused sets of arrays by the side of its first corner, written the way the hulls are.
void BM_PlainCopy(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const Cut cut = static_cast<Cut>(state.range(2));
    OwnedMesh& mesh = Cached(shape, size);
    const Plane plane = CutPlane(cut);
    struct Side {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec2> uvs;
    };
    Side sides[2];
    const std::size_t corners = mesh.TriangleCount() * 3;
    for (Side& side : sides) {
        side.positions.resize(corners);
        side.normals.resize(corners);
        side.uvs.resize(corners);
    }
    const long long before = KerflineTest::Allocations();
    for (auto _ : state) {
        std::size_t cursor[2] = {0, 0};
        for (const auto& indices : mesh.submeshes) {
            for (std::size_t j = 0; j < indices.size(); j += 3) {
                const std::uint32_t i0 = indices[j], i1 = indices[j + 1], i2 = indices[j + 2];
                const int s = glm::dot(plane.normal(), mesh.positions[i0]) > plane.dist() ? 0 : 1;
                Side& side = sides[s];
                const std::size_t c = cursor[s];
                side.positions[c] = mesh.positions[i0];
                side.positions[c + 1] = mesh.positions[i1];
                side.positions[c + 2] = mesh.positions[i2];
                side.normals[c] = mesh.normals[i0];
                side.normals[c + 1] = mesh.normals[i1];
                side.normals[c + 2] = mesh.normals[i2];
                side.uvs[c] = mesh.uvs[i0];
                side.uvs[c + 1] = mesh.uvs[i1];
                side.uvs[c + 2] = mesh.uvs[i2];
                cursor[s] = c + 3;
            }
        }
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    const double cuts = static_cast<double>(state.iterations());
    state.counters["allocs/cut"] = static_cast<double>(KerflineTest::Allocations() - before) / cuts;
    state.counters["tris"] = static_cast<double>(mesh.TriangleCount());
    state.counters["capTris"] = 0;
    state.counters["Mtri/s"] = benchmark::Counter(cuts * static_cast<double>(mesh.TriangleCount()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

// The game's cut, the exact cap, and the exact cap welded (closed, indexed halves).
constexpr int kModes[][2] = {{0, 0}, {1, 0}, {1, 1}};

void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "size", "cut", "cap", "weld", "threads"});
    for (int shape : {kSphere, kTorus, kRoundedBox}) {
        for (int size = 0; size < 3; ++size) {
            for (int cut : {kHorizontal, kOblique}) {
                for (const auto& mode : kModes) {
                    b->Args({shape, size, cut, mode[0], mode[1], 1});
                }
            }
        }
    }
    // The largest meshes on one, two and four threads, side by side.
    for (int shape : {kSphere, kTorus, kRoundedBox}) {
        for (int cut : {kHorizontal, kOblique}) {
            for (const auto& mode : kModes) {
                for (int threads : {1, 2, 4}) {
                    b->Args({shape, 3, cut, mode[0], mode[1], threads});
                }
            }
        }
    }
    b->Unit(benchmark::kMillisecond);
    b->UseRealTime();
}

void CopyArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "size", "cut"});
    for (int shape : {kSphere, kTorus, kRoundedBox}) {
        for (int size = 0; size < 4; ++size) {
            for (int cut : {kHorizontal, kOblique}) {
                b->Args({shape, size, cut});
            }
        }
    }
    b->Unit(benchmark::kMillisecond);
    b->UseRealTime();
}

// One cell of the cutting grid: a 12-triangle box, cut through its middle as a layer is split off.
void BM_SliceBoxCell(benchmark::State& state) {
    OwnedMesh box = KerflineTest::Box(glm::vec3(3.0f, 1.0f, -2.0f), glm::vec3(0.4f, 0.3f, 0.5f));
    const MeshView view = box.View();
    const Plane plane(glm::vec3(3.0f, 1.02f, -2.0f), glm::normalize(glm::vec3(0.05f, 1.0f, 0.02f)));
    SlicedHull out;
    SliceWorkspace ws;
    Slicer::Slice(view, plane, TextureRegion(), 1, out, ws);
    const long long before = KerflineTest::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Slicer::Slice(view, plane, TextureRegion(), 1, out, ws));
    }
    // The same counters as the other benchmarks: tabular and CSV output need one set for all rows.
    const double cuts = static_cast<double>(state.iterations());
    state.counters["allocs/cut"] = static_cast<double>(KerflineTest::Allocations() - before) / cuts;
    state.counters["tris"] = static_cast<double>(box.TriangleCount());
    state.counters["capTris"] = out.upperHull() ? out.upperHull()->capTriangleCount : 0;
    state.counters["Mtri/s"] = benchmark::Counter(cuts * static_cast<double>(box.TriangleCount()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SliceBoxCell)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Slice)->Apply(Arguments);
BENCHMARK(BM_PlainCopy)->Apply(CopyArguments);

}  // namespace
