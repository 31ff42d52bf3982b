#include <algorithm>
#include <set>

#include "PhysicsTestUtil.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

using OverlapBoxTest = PhysicsTest;

struct Placement {
    const char* what;
    Vector3 cellEuler;  // the cell is a unit box at the origin, turned and scaled
    Vector3 cellScale;
    Vector3 queryCenter;
    float queryHalf;
    Vector3 queryEuler;
    bool found;
};

// A unit cell against one query box, in placements where the answer is known by hand.
TEST_F(OverlapBoxTest, FindsACellExactlyWhenTheShapesMeet) {
    const float kReach = 0.5f * std::sqrt(2.0f);  // centre to corner of a unit square turned 45°
    // clang-format off
    const Placement cases[] = {
        {"query inside the cell",            {0, 0, 0},  {1, 1, 1}, {0.1f, 0, 0},                 0.1f, {0, 0, 0},  true},
        {"cell inside the query",            {0, 0, 0},  {1, 1, 1}, {0, 0, 0},                    5.0f, {0, 0, 0},  true},
        {"faces touching",                   {0, 0, 0},  {1, 1, 1}, {1, 0, 0},                    0.5f, {0, 0, 0},  true},
        {"faces just apart",                 {0, 0, 0},  {1, 1, 1}, {1.01f, 0, 0},                0.5f, {0, 0, 0},  false},
        {"edges touching on a diagonal",     {0, 0, 0},  {1, 1, 1}, {1, 1, 0},                    0.5f, {0, 0, 0},  true},
        {"rotated query, corner in",         {0, 0, 0},  {1, 1, 1}, {0.5f + kReach - 0.01f, 0, 0}, 0.5f, {0, 45, 0}, true},
        {"rotated query, corner just short", {0, 0, 0},  {1, 1, 1}, {0.5f + kReach + 0.01f, 0, 0}, 0.5f, {0, 45, 0}, false},
        // The bounding boxes overlap, the boxes do not: the query's face passes the cell's corner.
        {"rotated query beside a corner",    {0, 0, 0},  {1, 1, 1}, {1.0f, 0, 1.0f},              0.5f, {0, 45, 0}, false},
        {"rotated query reaching a corner",  {0, 0, 0},  {1, 1, 1}, {0.84f, 0, 0.84f},            0.5f, {0, 45, 0}, true},
        {"rotated cell, corner in",          {0, 0, 45}, {1, 1, 1}, {kReach + 0.09f, 0, 0},       0.1f, {0, 0, 0},  true},
        {"rotated cell, corner short",       {0, 0, 45}, {1, 1, 1}, {kReach + 0.11f, 0, 0},       0.1f, {0, 0, 0},  false},
        {"both rotated, edge to edge",       {45, 0, 0}, {1, 1, 1}, {0, 2 * kReach - 0.01f, 0},   0.5f, {45, 0, 0}, true},
        {"scaled cell reaches further",      {0, 0, 0},  {3, 1, 1}, {1.55f, 0, 0},                0.1f, {0, 0, 0},  true},
        {"scaled cell, just past its end",   {0, 0, 0},  {3, 1, 1}, {1.61f, 0, 0},                0.1f, {0, 0, 0},  false},
        {"far away",                         {0, 0, 0},  {1, 1, 1}, {0, 50, 0},                   1.0f, {0, 0, 0},  false},
    };
    // clang-format on
    for (const Placement& c : cases) {
        testkit::Harness local(kStep);
        GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Kinematic, c.cellEuler);
        cell->transform().SetLocalScale(c.cellScale);
        local.Step();
        const auto hits =
            Physics::OverlapBox(c.queryCenter, Vector3(c.queryHalf), EulerToQuaternion(c.queryEuler));
        EXPECT_EQ(hits.size(), c.found ? 1u : 0u) << c.what;
    }
}

// A 4 × 4 layer of unit cells at integer x and z, and the knife's thin box over it.
TEST_F(OverlapBoxTest, FindsExactlyTheCellsUnderTheKnife) {
    std::vector<GameObject*> cells;
    for (int z = 0; z < 4; ++z) {
        for (int x = 0; x < 4; ++x) {
            cells.push_back(MakeBox("Cell " + std::to_string(x) + "," + std::to_string(z),
                                    {float(x), 0, float(z)}, Vector3(1), Body::Kinematic));
        }
    }
    struct Sweep {
        const char* what;
        Vector3 center, half, euler;
        std::set<std::string> expected;
    };
    // clang-format off
    const Sweep sweeps[] = {
        // Along x inside row z = 1 ([0.5, 1.5]): the four cells of that row.
        {"blade across row 1", {1.5f, 0, 1.0f}, {2, 0.4f, 0.05f}, {0, 0, 0},
         {"Cell 0,1", "Cell 1,1", "Cell 2,1", "Cell 3,1"}},
        // The same blade turned a quarter about y runs along z through column x = 2.
        {"blade along column 2", {2.0f, 0, 1.5f}, {2, 0.4f, 0.05f}, {0, 90, 0},
         {"Cell 2,0", "Cell 2,1", "Cell 2,2", "Cell 2,3"}},
        // Exactly on the seam between rows 1 and 2: both rows touch it.
        {"blade on a seam", {1.5f, 0, 1.5f}, {2, 0.4f, 0.0f}, {0, 0, 0},
         {"Cell 0,1", "Cell 1,1", "Cell 2,1", "Cell 3,1", "Cell 0,2", "Cell 1,2", "Cell 2,2", "Cell 3,2"}},
        // Diagonal blade from (0, 0) to (3, 3). A line through a corner touches all four cells that
        // meet there; the cells off the diagonal, though inside the blade's bounding box, are not touched.
        {"diagonal blade", {1.5f, 0, 1.5f}, {2.2f, 0.4f, 0.01f}, {0, -45, 0},
         {"Cell 0,0", "Cell 1,1", "Cell 2,2", "Cell 3,3",
          "Cell 1,0", "Cell 0,1", "Cell 2,1", "Cell 1,2", "Cell 3,2", "Cell 2,3"}},
        // Above the layer, just clear of the top faces.
        {"blade above the layer", {1.5f, 0.61f, 1.0f}, {2, 0.1f, 0.05f}, {0, 0, 0}, {}},
        // Tilted forward by 90° about x it stands up, its long side still along x.
        {"tilted blade", {1.5f, 0, 1.0f}, {2, 0.05f, 0.4f}, {90, 0, 0},
         {"Cell 0,1", "Cell 1,1", "Cell 2,1", "Cell 3,1"}},
    };
    // clang-format on
    h.Step();
    std::vector<Collider*> hits;  // kept across queries, as the knife keeps it across frames
    for (const Sweep& s : sweeps) {
        const std::size_t count = Physics::OverlapBox(s.center, s.half, EulerToQuaternion(s.euler), hits);
        std::set<std::string> found;
        for (Collider* c : hits) found.insert(c->name());
        EXPECT_EQ(found, s.expected) << s.what;
        EXPECT_EQ(count, s.expected.size()) << s.what;
    }
}

TEST_F(OverlapBoxTest, SeesObjectsMovedThisFrameAndNotTheirOldPlace) {
    GameObject* knife = MakeBox("Knife box", {0, 0, 0});
    h.Step();
    knife->transform().SetPosition({0, 0, 7});
    const auto atNew = Physics::OverlapBox({0, 0, 7}, Vector3(0.1f));
    ASSERT_EQ(atNew.size(), 1u);
    EXPECT_EQ(atNew[0]->name(), "Knife box");
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 0}, Vector3(0.1f)).empty());
    // Added this frame, before any step.
    MakeBox("Fresh", {3, 0, 0});
    EXPECT_EQ(Physics::OverlapBox({3, 0, 0}, Vector3(0.1f)).size(), 1u);
}

TEST_F(OverlapBoxTest, FindsBoxesOffsetFromTheirOrigin) {
    GameObject* cell = CreateObject("Cut cell");
    cell->transform().SetEulerAngles({0, 90, 0});
    auto* box = cell->AddComponent<BoxCollider>();
    box->center = {2, 0, 0};  // turned a quarter about y, the box's centre lands at z = -2
    box->size = Vector3(1);
    EXPECT_EQ(Physics::OverlapBox({0, 0, -2}, Vector3(0.1f)).size(), 1u);
    EXPECT_TRUE(Physics::OverlapBox({2, 0, 0}, Vector3(0.1f)).empty());
}

// A closed cube of 2 units as a triangle mesh: 8 corners, 12 triangles.
MeshPtr CubeMesh(float half) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
    }
    mesh->subMeshes.push_back({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                               2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    mesh->RecalculateBounds();
    return mesh;
}

TEST_F(OverlapBoxTest, MeshCollidersAreTestedAgainstTheirTriangles) {
    struct Case {
        const char* what;
        bool convex;
        Vector3 center, half, euler;
        bool found;
    };
    const Case cases[] = {
        {"box across a face", false, {1, 0, 0}, Vector3(0.2f), {0, 0, 0}, true},
        {"box touching a face from outside", false, {1.2f, 0, 0}, Vector3(0.2f), {0, 0, 0}, true},
        {"box just outside a face", false, {1.21f, 0, 0}, Vector3(0.2f), {0, 0, 0}, false},
        // A concave mesh is its surface: a box wholly inside touches no triangle.
        {"box inside a concave mesh", false, {0, 0, 0}, Vector3(0.2f), {0, 0, 0}, false},
        {"box inside a convex mesh", true, {0, 0, 0}, Vector3(0.2f), {0, 0, 0}, true},
        {"box across a convex mesh's face", true, {1, 0, 0}, Vector3(0.2f), {0, 0, 0}, true},
        {"turned box beside a corner", false, {1.6f, 0, 1.6f}, Vector3(0.5f), {0, 45, 0}, false},
        {"turned box reaching a corner", false, {1.3f, 0, 1.3f}, Vector3(0.5f), {0, 45, 0}, true},
    };
    for (const Case& c : cases) {
        testkit::Harness local(kStep);
        GameObject* block = CreateObject("Block");
        block->AddComponent<MeshFilter>()->sharedMesh = CubeMesh(1);
        block->AddComponent<MeshCollider>()->convex = c.convex;
        local.Step();
        EXPECT_EQ(Physics::OverlapBox(c.center, c.half, EulerToQuaternion(c.euler)).size(), c.found ? 1u : 0u)
            << c.what;
    }
}

TEST_F(OverlapBoxTest, MeshColliderFollowsTheMeshItIsGiven) {
    GameObject* block = CreateObject("Block");
    block->transform().SetLocalScale(Vector3(2));
    block->AddComponent<MeshFilter>()->sharedMesh = CubeMesh(1);
    auto* collider = block->AddComponent<MeshCollider>();
    EXPECT_EQ(collider->sharedMesh, block->GetComponent<MeshFilter>()->sharedMesh);
    // Scaled by 2 its faces are at ±2.
    EXPECT_EQ(Physics::OverlapBox({2, 0, 0}, Vector3(0.1f)).size(), 1u);
    // The block loses its top half: the collider takes the smaller mesh.
    collider->sharedMesh = CubeMesh(0.5f);
    EXPECT_TRUE(Physics::OverlapBox({2, 0, 0}, Vector3(0.1f)).empty());
    EXPECT_EQ(Physics::OverlapBox({1, 0, 0}, Vector3(0.1f)).size(), 1u);
    // The same mesh edited in place counts once it is marked changed.
    for (Vector3& v : collider->sharedMesh->vertices) v *= 3.0f;
    collider->sharedMesh->MarkChanged();
    EXPECT_EQ(Physics::OverlapBox({3, 0, 0}, Vector3(0.1f)).size(), 1u);
}

}  // namespace
