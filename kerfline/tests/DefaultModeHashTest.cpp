// The default cut is what the game was built and tuned on: every byte it writes is hashed over a
// fixed set of cuts and compared with the hash recorded before the cut options existed. A change
// to this hash changes the game's halves; it is never re-recorded to make a change pass. Its inputs
// come from the tests' own generator, one draw per statement, so every compiler and standard
// library makes the same cuts and the hash holds on each (recorded again once when the inputs moved
// to it, with the slicer unchanged).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "TestMeshes.h"
#include "kerfline/Slicer.h"

namespace {

using namespace Kerfline;
using KerflineTest::OwnedMesh;
using KerflineTest::Random;

// FNV-1a over raw bytes.
class Fnv1a {
public:
    // Each byte is mixed into the running hash before the multiply, so the order of the bytes
    // counts as well as their values. Floats go in as raw bits: 0.0 and -0.0 compare equal but
    // hash differently.
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Add(const std::vector<T>& v) {
        // The length goes in first, so that moving an element from the end of one array to the
        // start of the next changes the hash, though the elements' bytes run on the same. It also
        // makes an empty array count.
        const std::uint64_t n = v.size();
        Add(&n, sizeof n);
        if (!v.empty()) {
            Add(v.data(), v.size() * sizeof(T));
        }
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 1469598103934665603ull;
};

void AddHull(Fnv1a& hash, const HullMesh* mesh) {
    // The presence byte tells a missing hull from an empty one, and keeps the upper hull's data
    // from passing for the lower's.
    const std::uint8_t present = mesh != nullptr;
    hash.Add(&present, 1);
    if (mesh == nullptr) {
        return;
    }
    hash.Add(mesh->positions);
    hash.Add(mesh->uvs);
    hash.Add(mesh->normals);
    hash.Add(mesh->tangents);
    for (const auto& indices : mesh->submeshes) {
        hash.Add(indices);
    }
    hash.Add(&mesh->capTriangleCount, sizeof mesh->capTriangleCount);
}

// Cuts and hashes; the hulls of a cut are returned for cuts that go on cutting them.
struct Recorder {
    // One hash, one output and one workspace serve all the cuts, so anything left over from an
    // earlier cut that reached a later result would show in the hash.
    Fnv1a hash;
    SlicedHull out;
    SliceWorkspace ws;
    int cuts = 0;

    bool Cut(const MeshView& view, const Plane& pl, std::uint32_t crossIndex) {
        // No options are passed, which is what makes this the default cut. The result overwrites
        // out, so a caller that wants to keep a hull must copy it before the next Cut.
        const SliceResult r = Slicer::Slice(view, pl, TextureRegion(), crossIndex, out, ws);
        const auto status = static_cast<std::uint8_t>(r.status);
        // Status and hulls are hashed even when nothing was cut, so a plane that starts or stops
        // missing a mesh changes the hash too.
        hash.Add(&status, 1);
        AddHull(hash, out.upperHull());
        AddHull(hash, out.lowerHull());
        ++cuts;
        return r.isCut();
    }
};

OwnedMesh FromHull(const HullMesh& hull) {
    OwnedMesh mesh;
    mesh.positions = hull.positions;
    mesh.uvs = hull.uvs;
    mesh.normals = hull.normals;
    mesh.tangents = hull.tangents;
    mesh.submeshes = hull.submeshes;
    return mesh;
}

glm::vec3 BellVector(Random& rng) {
    glm::vec3 v;
    v.x = rng.Bell();
    v.y = rng.Bell();
    v.z = rng.Bell();
    return v;
}

void Place(OwnedMesh& mesh, Random& rng, float spread) {
    glm::quat q;
    q.w = rng.Bell();
    q.x = rng.Bell();
    q.y = rng.Bell();
    q.z = rng.Bell();
    const glm::quat rotation = glm::normalize(q);
    const glm::vec3 offset = BellVector(rng) * spread;
    for (glm::vec3& p : mesh.positions) {
        p = rotation * p + offset;
    }
    for (glm::vec3& n : mesh.normals) {
        n = rotation * n;
    }
}

Plane RandomPlaneNear(glm::vec3 centre, float radius, Random& rng, bool unitNormal) {
    glm::vec3 n = glm::normalize(BellVector(rng));
    if (!unitNormal) {
        n *= rng.Uniform(0.2f, 5.0f);
    }
    const glm::vec3 offset = BellVector(rng) * (0.4f * radius);
    return Plane(centre + offset, n);
}

// The cutting grid's order: a layer off the top (plane facing down), the layer into columns, each
// column into cells, with planes along the world axes as the game lays them.
void CutLikeTheGrid(Recorder& rec, const OwnedMesh& soap, glm::vec3 size, int xs, int ys, int zs) {
    OwnedMesh block = soap;
    for (int layer = 1; layer < ys; ++layer) {
        // Heights run from the top down: a size of 2 in 4 layers cuts at 0.5, 0 and -0.5.
        const float y = size.y / 2 - static_cast<float>(layer) * size.y / static_cast<float>(ys);
        if (!rec.Cut(block.View(), Plane(glm::vec3(0, y, 0), glm::vec3(0, -1, 0)), 1)) {
            return;
        }
        // The plane faces down, so the lower hull is the layer above it and the upper hull is the
        // rest of the block. Both are copied now because the column cuts below reuse rec.out.
        OwnedMesh slab = FromHull(*rec.out.lowerHull());
        OwnedMesh rest = FromHull(*rec.out.upperHull());
        for (int i = 1; i < xs; ++i) {
            const float x = -size.x / 2 + static_cast<float>(i) * size.x / static_cast<float>(xs);
            if (!rec.Cut(slab.View(), Plane(glm::vec3(x, 0, 0), glm::vec3(1, 0, 0)), 1)) {
                continue;
            }
            // Here the plane faces +x: the lower hull is the column split off and the upper hull
            // stays as the slab for the next i. A cut that misses leaves the slab as it was.
            OwnedMesh column = FromHull(*rec.out.lowerHull());
            slab = FromHull(*rec.out.upperHull());
            for (int k = 1; k < zs; ++k) {
                const float z = -size.z / 2 + static_cast<float>(k) * size.z / static_cast<float>(zs);
                if (rec.Cut(column.View(), Plane(glm::vec3(0, 0, z), glm::vec3(0, 0, 1)), 1)) {
                    column = FromHull(*rec.out.upperHull());
                }
            }
        }
        block = rest;
    }
}

TEST(DefaultModeHash, EveryByteOfTheDefaultCutIsAsRecorded) {
    Recorder rec;
    Random rng(20261225);

    // Soap-like blocks through the whole grid sequence.
    CutLikeTheGrid(rec, KerflineTest::Box(glm::vec3(0.0f), glm::vec3(3.0f, 2.0f, 2.5f)), {3.0f, 2.0f, 2.5f},
                   4, 6, 4);
    OwnedMesh rounded = KerflineTest::RoundedBox(6, 0.3f);
    for (glm::vec3& p : rounded.positions) {
        p *= glm::vec3(1.5f, 1.0f, 1.2f);
    }
    CutLikeTheGrid(rec, rounded, {3.0f, 2.0f, 2.4f}, 5, 4, 4);
    CutLikeTheGrid(rec, KerflineTest::UvSphere(12, 24, 1.0f, glm::vec3(0.0f), {1.6f, 1.0f, 1.2f}),
                   {3.2f, 2.0f, 2.4f}, 5, 4, 3);

    // Random shapes and planes, as the property tests make them.
    auto detail = [&rng] { return rng.IntIn(2, 8); };
    for (int round = 0; round < 600; ++round) {
        OwnedMesh mesh;
        float radius = 1.0f;
        switch (round % 4) {
            case 0: {
                const int rings = 3 + detail();
                const int segments = 3 + 2 * detail();
                glm::vec3 scale;
                scale.x = rng.Uniform(0.2f, 4.0f);
                scale.y = rng.Uniform(0.2f, 4.0f);
                scale.z = rng.Uniform(0.2f, 4.0f);
                mesh = KerflineTest::UvSphere(rings, segments, 1.0f, glm::vec3(0.0f), scale);
                radius = 4.0f;
                break;
            }
            case 1: {
                const int rings = detail() * 3;
                const int segments = detail() * 2;
                mesh = KerflineTest::Torus(rings, segments);
                radius = 1.4f;
                break;
            }
            case 2:
                mesh = KerflineTest::RoundedBox(detail());
                radius = 1.8f;
                break;
            default: {
                glm::vec3 extent;
                extent.x = rng.Uniform(0.05f, 2.0f);
                extent.y = rng.Uniform(0.05f, 2.0f);
                extent.z = rng.Uniform(0.05f, 2.0f);
                glm::vec3 cell;
                cell.x = static_cast<float>(rng.IntIn(-20, 20));
                cell.y = static_cast<float>(rng.IntIn(-20, 20));
                cell.z = static_cast<float>(rng.IntIn(-20, 20));
                mesh = KerflineTest::Box(cell * extent, extent);
                radius = glm::length(extent);
                break;
            }
        }
        Place(mesh, rng, 2.0f);
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const glm::vec3& p : mesh.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        rec.Cut(mesh.View(), RandomPlaneNear((lo + hi) * 0.5f, 0.5f * radius, rng, round % 3 != 0), 1);
    }

    // Triangle soup with vertices on the plane, mixed attributes and several submeshes.
    for (int round = 0; round < 400; ++round) {
        OwnedMesh mesh = KerflineTest::RandomTriangleSoup(rng, [&] { return 1 + round % 3; });
        const Plane pl = round % 4 == 0 ? Plane(glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0))
                                        : RandomPlaneNear(glm::vec3(0.0f), 2.0f, rng, false);
        rec.Cut(mesh.View(), pl, static_cast<std::uint32_t>(round % 4));
    }

    EXPECT_EQ(rec.cuts, 1155);
    EXPECT_EQ(rec.hash.Value(), 0x50bde4a529382aa9ull) << std::hex << "hash 0x" << rec.hash.Value();
}

}  // namespace
