// One cell of a real cutting level cut in two: as the cutter cuts it (a scene object by a world
// plane, the halves as engine meshes) and as Kerfline's core cuts the same mesh by the same plane
// into buffers it reuses. The gap between the two is what the game adds to a cut.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "game/bench/ShippedGame.h"
#include "game/cutting/Cutter.h"
#include "kerfline/Slicer.h"
#include "kerfline/scene/SlicerExtensions.h"

namespace {

// The first cutting level of seed 1, played until its first layer's cells are ready.
struct FirstCells : lather::bench::ShippedGame {
    lather::Cutter* cutter = nullptr;
    engine::GameObject* cell = nullptr;

    FirstCells() : ShippedGame(1) {
        if (!ready || !h.runtime().LoadSceneNow("SoapCutting")) return;
        h.StepUntil(
            [this] {
                cutter = engine::FindObjectOfType<lather::Cutter>();
                return cutter && cutter->layerInPlay();
            },
            600);
        engine::Transform* cells = cutter && cutter->layerInPlay() ? cutter->finalPartsParent.Get() : nullptr;
        if (cells && cells->childCount() > 0) cell = &cells->GetChild(cells->childCount() / 2)->gameObject();
    }
    // A row plane through the cell's middle, as the grid lays them (world z).
    engine::Vector3 Middle() const { return cell->GetComponent<engine::MeshRenderer>()->bounds().center; }
};

void Counters(benchmark::State& state, const engine::Mesh& mesh) {
    state.counters["tris"] = static_cast<double>(mesh.TriangleCount());
    state.counters["verts"] = static_cast<double>(mesh.vertexCount());
}

// The cutter's cut (Cutter::SliceObject): world plane to local, slice, halves as new meshes.
void BM_CellCutInTheGame(benchmark::State& state) {
    FirstCells level;
    if (!level.cell) {
        state.SkipWithError("no cell was made");
        return;
    }
    const engine::Vector3 at = level.Middle();
    for (auto _ : state) {
        auto hull = Kerfline::Scene::SlicerExtensions::Slice(level.cell, at, {0, 0, 1},
                                                             level.cutter->crossSectionMat);
        benchmark::DoNotOptimize(hull);
    }
    Counters(state, *level.cell->GetComponent<engine::MeshFilter>()->sharedMesh);
}
BENCHMARK(BM_CellCutInTheGame)->Unit(benchmark::kMicrosecond);

// Kerfline's own cut of the same mesh by the same (local) plane, its buffers reused.
void BM_CellCutByKerfline(benchmark::State& state) {
    FirstCells level;
    if (!level.cell) {
        state.SkipWithError("no cell was made");
        return;
    }
    const engine::Mesh& mesh = *level.cell->GetComponent<engine::MeshFilter>()->sharedMesh;
    const Kerfline::Plane plane =
        Kerfline::Scene::SlicerExtensions::LocalPlane(*level.cell, level.Middle(), {0, 0, 1});
    std::vector<std::span<const std::uint32_t>> submeshes(mesh.subMeshes.begin(), mesh.subMeshes.end());
    const Kerfline::MeshView view{mesh.vertices, mesh.uv, mesh.normals, mesh.tangents, submeshes};
    // The cap joins the submesh drawn with the cut face's material, as in the game's cut.
    const auto& materials = level.cell->GetComponent<engine::MeshRenderer>()->sharedMaterials;
    auto cap = static_cast<std::uint32_t>(mesh.subMeshes.size());
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (materials[i] == level.cutter->crossSectionMat) cap = static_cast<std::uint32_t>(i);
    Kerfline::SlicedHull out;
    Kerfline::SliceWorkspace ws;
    Kerfline::Slicer::Slice(view, plane, Kerfline::TextureRegion(0, 0, 1, 1), cap, out, ws);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Kerfline::Slicer::Slice(view, plane, Kerfline::TextureRegion(0, 0, 1, 1), cap, out, ws));
    }
    Counters(state, mesh);
}
BENCHMARK(BM_CellCutByKerfline)->Unit(benchmark::kMicrosecond);

}  // namespace
