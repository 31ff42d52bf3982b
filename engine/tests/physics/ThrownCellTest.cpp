#include <cmath>
#include <string>
#include <vector>

#include "BlockMesh.h"
#include "PhysicsTestUtil.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

using ThrownCellTest = PhysicsTest;

// What is left of a 3 × 2 × 3 soap block once its top layer is cut off: 3 × 1.6 × 3 with its cut
// face at y = 1, a closed triangle mesh collided as its surface.
constexpr Vector3 kBlockHalf{1.5f, 0.8f, 1.5f};
constexpr float kBlockTop = 1.0f;

GameObject* MakeHollowBlock(bool convex, int divisions) {
    GameObject* block = CreateObject("Block");
    block->transform().SetPosition({0, kBlockTop - kBlockHalf.y, 0});
    block->AddComponent<MeshFilter>()->sharedMesh = BoxMesh(Vector3(0), kBlockHalf, divisions);
    block->AddComponent<MeshCollider>()->convex = convex;
    return block;
}

bool InsideBlock(const Vector3& p) {
    constexpr float kSkin = 0.02f;
    return std::fabs(p.x) < kBlockHalf.x - kSkin && std::fabs(p.z) < kBlockHalf.z - kSkin &&
           p.y < kBlockTop - kSkin && p.y > kBlockTop - 2 * kBlockHalf.y + kSkin;
}

struct Throw {
    const char* what;
    Vector3 size;      // of the cell
    Vector3 position;  // where it starts
    Vector3 euler;     // how it is turned
    Vector3 velocity;  // what it is thrown with
    Vector3 spin;      // radians per second
};

// Single cells thrown or dropped at the block from every side it can be hit from.
TEST_F(ThrownCellTest, ThrownCellNeverEndsUpInsideTheBlock) {
    // clang-format off
    const Throw cases[] = {
        {"cell knocked loose from the layer on the block",  {0.6f, 0.33f, 0.6f}, {0.3f, 1.165f, -0.3f}, {0, 0, 0},   {0, 10, 0},    {0, 0, 0}},
        {"thin cell knocked loose",                        {0.5f, 0.08f, 0.5f}, {-0.7f, 1.04f, 0.2f},  {0, 0, 0},   {0, 10, 0},    {0, 0, 0}},
        {"small box dropped from high up",                 Vector3(0.1f),       {0.2f, 12, -0.1f},     {0, 0, 0},   {0, 0, 0},     {0, 0, 0}},
        {"small box thrown down hard",                     Vector3(0.1f),       {0.9f, 3, 0.4f},       {0, 0, 0},   {0, -40, 0},   {0, 0, 0}},
        {"thin cell falling flat and fast",                {0.4f, 0.05f, 0.4f}, {0.1f, 6, 0.1f},       {0, 0, 0},   {0, -25, 0},   {0, 0, 0}},
        {"thin cell falling on its edge",                  {0.4f, 0.05f, 0.4f}, {0.1f, 6, 0.1f},       {90, 0, 0},  {0, -25, 0},   {0, 0, 0}},
        {"tumbling cell",                                  {0.5f, 0.2f, 0.3f},  {-0.4f, 5, 0.6f},      {30, 20, 10}, {1, -20, 0},  {8, 3, -5}},
        {"cell thrown at a side face",                     {0.3f, 0.1f, 0.3f},  {4, 0.2f, 0},          {0, 0, 0},   {-30, 2, 0},   {0, 0, 0}},
        {"cell thrown at a bottom corner",                 Vector3(0.15f),      {3, -2.5f, 3},         {0, 45, 0},  {-20, 12, -20}, {0, 0, 0}},
        {"cell thrown across the cut face's edge",         {0.3f, 0.1f, 0.3f},  {-4, 1.5f, 0.3f},      {0, 0, 0},   {30, -8, 0},   {0, 0, 0}},
    };
    // clang-format on
    for (int divisions : {1, 6}) {
        for (const Throw& c : cases) {
            testkit::Harness local(kStep);
            Physics::SetGravity({0, -40, 0});
            MakeHollowBlock(false, divisions);
            GameObject* cell = MakeBox("Cell", c.position, c.size, Body::Dynamic, c.euler);
            auto* body = cell->GetComponent<Rigidbody>();
            body->velocity = c.velocity;
            body->angularVelocity = c.spin;
            bool everInside = false;
            for (int n = 0; n < 150 && !everInside; ++n) {
                local.Step();
                everInside = InsideBlock(cell->transform().position());
            }
            const Vector3 p = cell->transform().position();
            EXPECT_FALSE(everInside) << c.what << ", faces split " << divisions << " ways: inside at (" << p.x
                                     << ", " << p.y << ", " << p.z << ")";
        }
    }
}

// A cell that finds itself partly inside the block (a knife's box pressed it in, or it was made
// dynamic where it overlapped the cut face) is pushed back out through the face it went in by.
TEST_F(ThrownCellTest, CellPressedIntoTheBlockComesBackOutOfTheFaceItWentIn) {
    struct Pressed {
        const char* what;
        Vector3 position;
        float restY;  // where it comes to rest; below the block for one pressed into a side face
    };
    const Vector3 size{0.5f, 0.2f, 0.5f};
    const float onTop = kBlockTop + size.y * 0.5f;
    const Pressed cases[] = {
        {"a quarter of it into the cut face", {0.3f, onTop - 0.05f, 0.2f}, onTop},
        {"its centre just below the cut face", {0.3f, kBlockTop - 0.02f, 0.2f}, onTop},
        {"most of it into the cut face", {-0.4f, kBlockTop - 0.07f, 0.6f}, onTop},
        {"into the cut face near its edge", {1.2f, kBlockTop - 0.05f, -1.2f}, onTop},
    };
    for (int divisions : {1, 6}) {
        for (const Pressed& c : cases) {
            testkit::Harness local(kStep);
            Physics::SetGravity({0, -40, 0});
            MakeHollowBlock(false, divisions);
            GameObject* cell = MakeBox("Cell", c.position, size, Body::Dynamic);
            bool everInsideAfterFirstStep = false;
            local.Step(5);
            for (int n = 0; n < 100; ++n) {
                local.Step();
                everInsideAfterFirstStep |= InsideBlock(cell->transform().position());
            }
            const Vector3 p = cell->transform().position();
            EXPECT_FALSE(everInsideAfterFirstStep) << c.what << ", faces split " << divisions << " ways";
            EXPECT_NEAR(p.y, c.restY, 0.01f) << c.what << ", faces split " << divisions << " ways";
            EXPECT_NEAR(p.x, c.position.x, 0.02f) << c.what << ", faces split " << divisions << " ways";
            EXPECT_NEAR(p.z, c.position.z, 0.02f) << c.what << ", faces split " << divisions << " ways";
        }
    }
}

// A cell lying over the edge of the cut face stays where it lies while its centre is over the block
// and tips off once it is not: the side face below the edge must not shove it either way.
TEST_F(ThrownCellTest, CellOverTheEdgeOfTheCutFaceStaysOrTipsOffAsItsCentreSays) {
    const Vector3 size{0.5f, 0.1f, 0.5f};
    const float onTop = kBlockTop + size.y * 0.5f;
    struct Overhang {
        float beyondEdge;  // of the cell's outer side, past the block's side face
        bool staysOn;
    };
    const Overhang cases[] = {{0.0f, true}, {0.1f, true}, {0.2f, true}, {0.35f, false}};
    for (int divisions : {1, 6}) {
        for (const Overhang& c : cases) {
            testkit::Harness local(kStep);
            Physics::SetGravity({0, -40, 0});
            MakeHollowBlock(false, divisions);
            const Vector3 at{-kBlockHalf.x - c.beyondEdge + size.x * 0.5f, onTop + 0.002f, 0.3f};
            GameObject* cell = MakeBox("Cell", at, size, Body::Dynamic);
            bool wentInside = false;
            for (int n = 0; n < 150; ++n) {
                local.Step();
                wentInside |= InsideBlock(cell->transform().position());
            }
            const Vector3 p = cell->transform().position();
            EXPECT_FALSE(wentInside) << c.beyondEdge << " past the edge, faces split " << divisions
                                     << " ways";
            if (c.staysOn) {
                EXPECT_NEAR(p.y, onTop, 0.01f) << c.beyondEdge << " past the edge, faces split " << divisions;
                EXPECT_NEAR(p.x, at.x, 0.01f) << c.beyondEdge << " past the edge, faces split " << divisions;
            } else {
                EXPECT_LT(p.y, kBlockTop - 1.0f)
                    << c.beyondEdge << " past the edge, faces split " << divisions;
            }
        }
    }
}

// The cutting scene's case: a whole layer of cut cells on the block, touching each other and the
// cut face, knocked loose a column at a time as the knife sweeps across, flying up and falling
// back onto the cells still in place, onto each other and onto the block.
TEST_F(ThrownCellTest, KnockedLooseLayerLandsOnTheBlockAndStaysOutside) {
    struct Layer {
        int cells;        // along x and along z
        float thickness;  // of a cell
    };
    const Layer layers[] = {{4, 0.33f}, {5, 0.33f}, {6, 0.1f}};
    for (const Layer& l : layers) {
        testkit::Harness local(kStep);
        Physics::SetGravity({0, -40, 0});
        MakeHollowBlock(false, l.cells);
        const float width = 2 * kBlockHalf.x / float(l.cells);
        std::vector<GameObject*> cells;
        for (int x = 0; x < l.cells; ++x) {
            for (int z = 0; z < l.cells; ++z) {
                const Vector3 at{-kBlockHalf.x + width * (float(x) + 0.5f), kBlockTop + l.thickness * 0.5f,
                                 -kBlockHalf.z + width * (float(z) + 0.5f)};
                cells.push_back(MakeBox("Cell", at, {width, l.thickness, width}, Body::Kinematic));
            }
        }
        local.Step();
        // Every frame, so that a cell that passes in and out again is seen.
        std::vector<bool> wentInside(cells.size(), false);
        auto step = [&](int frames) {
            for (int n = 0; n < frames; ++n) {
                local.Step();
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    if (InsideBlock(cells[i]->transform().position())) wentInside[i] = true;
                }
            }
        };
        for (int x = 0; x < l.cells; ++x) {
            for (int z = 0; z < l.cells; ++z) {
                auto* body = cells[std::size_t(x * l.cells + z)]->GetComponent<Rigidbody>();
                body->isKinematic = false;
                body->velocity = {0, 10, 0};
            }
            step(3);
        }
        step(150);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Vector3 p = cells[i]->transform().position();
            EXPECT_FALSE(wentInside[i])
                << l.cells << " x " << l.cells << " cells of " << l.thickness << ": cell " << i
                << " went inside the block; now at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
    }
}

}  // namespace
