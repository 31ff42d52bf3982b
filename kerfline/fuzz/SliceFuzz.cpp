// libFuzzer target: arbitrary mesh bytes and planes through the slicer and the cap triangulation.
// Nothing may crash, and a cut must only give indices within its hulls.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "kerfline/Slicer.h"
#include "kerfline/Triangulator.h"

namespace {

using namespace Kerfline;

// Names the broken property before stopping, so that a crash report says what went wrong.
#define Require(condition)                                                         \
    do {                                                                           \
        if (!(condition)) {                                                        \
            std::fprintf(stderr, "kerfline_fuzz: %s does not hold\n", #condition); \
            std::abort();                                                          \
        }                                                                          \
    } while (false)

glm::vec3 Vec3(FuzzedDataProvider& in) {
    return {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
            in.ConsumeFloatingPoint<float>()};
}

// Small coordinates most of the time, so that real cuts happen; any float otherwise.
float Coordinate(FuzzedDataProvider& in, bool wild) {
    if (wild) {
        return in.ConsumeFloatingPoint<float>();
    }
    return static_cast<float>(in.ConsumeIntegralInRange<int>(-64, 64)) / 16.0f;
}

void CheckHull(const HullMesh& mesh, bool welded) {
    const std::size_t n = mesh.positions.size();
    Require(welded || n % 3 == 0);
    Require(mesh.uvs.empty() || mesh.uvs.size() == n);
    Require(mesh.normals.empty() || mesh.normals.size() == n);
    Require(mesh.tangents.empty() || mesh.tangents.size() == n);
    Require(mesh.capVertexCount <= n);
    Require(welded || mesh.capVertexCount == 3 * mesh.capTriangleCount);
    std::size_t count = 0;
    for (const auto& idx : mesh.submeshes) {
        Require(idx.size() % 3 == 0);
        count += idx.size();
        for (std::uint32_t i : idx) {
            Require(i < n);
        }
    }
    Require(welded ? count >= n : count == n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool wild = in.ConsumeBool();
    const bool uv = in.ConsumeBool();
    const bool normal = in.ConsumeBool();
    const bool tangent = in.ConsumeBool();
    const std::uint32_t crossIndex = in.ConsumeIntegralInRange<std::uint32_t>(0, 4);
    const glm::vec3 planeNormal =
        wild ? Vec3(in) : glm::vec3(Coordinate(in, false), Coordinate(in, false), Coordinate(in, false));
    const float planeDist = Coordinate(in, wild);

    const std::size_t vertexCount = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    for (std::size_t v = 0; v < vertexCount; ++v) {
        positions.emplace_back(Coordinate(in, wild), Coordinate(in, wild), Coordinate(in, wild));
        if (uv) uvs.emplace_back(Coordinate(in, wild), Coordinate(in, wild));
        if (normal) normals.emplace_back(Coordinate(in, wild), Coordinate(in, wild), Coordinate(in, wild));
        if (tangent)
            tangents.emplace_back(Coordinate(in, wild), Coordinate(in, wild), Coordinate(in, wild), 1.0f);
    }
    const std::size_t submeshCount = in.ConsumeIntegralInRange<std::size_t>(0, 3);
    std::vector<std::vector<std::uint32_t>> submeshes(submeshCount);
    for (auto& idx : submeshes) {
        const std::size_t indexCount = in.ConsumeIntegralInRange<std::size_t>(0, 96);
        for (std::size_t k = 0; k < indexCount && in.remaining_bytes() > 0; ++k) {
            // Mostly valid indices; now and then one beyond the vertices.
            idx.push_back(
                in.ConsumeIntegralInRange<std::uint32_t>(0, static_cast<std::uint32_t>(vertexCount)));
        }
    }
    std::vector<std::span<const std::uint32_t>> spans(submeshes.begin(), submeshes.end());
    const MeshView view{positions, uvs, normals, tangents, spans};
    const Plane plane(planeNormal, planeDist);

    // The options come last, so that inputs written before they existed still cut the default way.
    const auto mode = in.ConsumeIntegral<std::uint8_t>();
    SliceOptions options;
    options.cap = (mode & 1) != 0 ? CapMode::Exact : CapMode::Convex;
    options.weld = (mode & 2) != 0;
    options.tolerance = (mode & 4) != 0 ? ToleranceMode::Relative : ToleranceMode::Fixed;

    static SlicedHull out;
    static SliceWorkspace ws;
    const SliceResult result =
        Slicer::Slice(view, plane, TextureRegion(0.0f, 0.0f, 1.0f, 1.0f), crossIndex, out, ws, options);
    if (result.isCut()) {
        Require(out.upperHull() != nullptr && out.lowerHull() != nullptr);
        CheckHull(*out.upperHull(), options.weld);
        CheckHull(*out.lowerHull(), options.weld);
    } else {
        Require(out.upperHull() == nullptr && out.lowerHull() == nullptr);
        (void)result.Message();
    }

    // The crossing points of any mesh are just points: the cap must cope with any cloud.
    std::vector<Triangle> cap;
    if (Triangulator::MonotoneChain(positions, planeNormal, cap)) {
        Require(!cap.empty() && cap.size() + 2 <= positions.size());
    } else {
        Require(cap.empty());
    }
    return 0;
}
