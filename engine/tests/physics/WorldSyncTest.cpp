/*
 * Changes objects and components, then asks the physics world what it holds, so that scene and
 * simulation cannot drift apart unseen. The probes are overlap queries through HitsAt, body and
 * collider counts, and positions after some frames. Enabling, activating and resizing show in the
 * very next query, while Destroy takes effect at the end of a frame, so tests that destroy
 * something call h.Step() before they look. Several tests set a strong downward gravity, which
 * makes a body that is wrongly dynamic, or wrongly asleep, give itself away by its height.
 */
#include <functional>

#include "PhysicsTestUtil.h"
#include "engine/core/TypeRegistry.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

using WorldSyncTest = PhysicsTest;

// Counts the colliders touching a tiny box around p. Points chosen near a face must leave room for
// the probe's own size, or a miss turns into a hit.
std::size_t HitsAt(const Vector3& p) {
    return Physics::OverlapBox(p, Vector3(0.1f)).size();
}

TEST_F(WorldSyncTest, EnablingDisablingAndDestroyingKeepTheWorldInStep) {
    GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Kinematic);
    auto* box = cell->GetComponent<BoxCollider>();
    EXPECT_EQ(HitsAt({0, 0, 0}), 1u);

    // No frame is stepped between the switch and the query: the change has to reach the world at
    // once.
    box->SetEnabled(false);
    EXPECT_EQ(HitsAt({0, 0, 0}), 0u);
    box->SetEnabled(true);
    EXPECT_EQ(HitsAt({0, 0, 0}), 1u);

    cell->SetActive(false);
    EXPECT_EQ(HitsAt({0, 0, 0}), 0u);
    // Deactivating takes the body out as well as the collider, which the overlap query alone would
    // not show.
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 0u);
    cell->SetActive(true);
    EXPECT_EQ(HitsAt({0, 0, 0}), 1u);
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1u);

    // A parent switched off takes its children's colliders out too.
    GameObject* holder = CreateObject("Holder");
    cell->transform().SetParent(&holder->transform());
    holder->SetActive(false);
    EXPECT_EQ(HitsAt({0, 0, 0}), 0u);
    // Switched on again so that the cell has a collider in the world for the Destroy checks that
    // follow.
    holder->SetActive(true);

    // Destroys the collider component only. The cell and its Rigidbody stay, so the count checked
    // afterwards is that of colliders, not bodies.
    Destroy(box);
    EXPECT_EQ(HitsAt({0, 0, 0}), 1u);  // still there until the end of the frame
    h.Step();
    EXPECT_EQ(HitsAt({0, 0, 0}), 0u);
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 0u);

    // This time the whole object goes, and its collider has to leave with it.
    GameObject* other = MakeBox("Other", {5, 0, 0});
    Destroy(other);
    h.Step();
    EXPECT_EQ(HitsAt({5, 0, 0}), 0u);
}

TEST_F(WorldSyncTest, RemovingTheBodyLeavesAStaticCollider) {
    Physics::SetGravity({0, -40, 0});
    GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Dynamic);
    Destroy(cell->GetComponent<Rigidbody>());
    h.Step();  // the body falls this last frame and is removed at its end
    // The height the cell stopped at. It is compared exactly later on, with no tolerance, because
    // a collider without a body must not move at all.
    const float y = cell->transform().position().y;
    EXPECT_LT(y, 0.0f);
    h.Step(5);
    EXPECT_EQ(cell->transform().position().y, y);
    // The collider is looked for at the fallen height, so it must have followed the body's last
    // move.
    EXPECT_EQ(HitsAt({0, y, 0}), 1u);
    // Given a kinematic body at run time, it becomes knockable again.
    cell->AddComponent<Rigidbody>()->isKinematic = true;
    h.Step(5);
    EXPECT_EQ(cell->transform().position().y, y);
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1u);
}

TEST_F(WorldSyncTest, SceneLoadEmptiesTheWorldButKeepsPersistentObjects) {
    Physics::SetGravity({0, -40, 0});
    h.runtime().RegisterScene("Cutting", [] {
        for (int i = 0; i < 10; ++i) MakeBox("Cell", {float(i), 0, 0}, Vector3(1), Body::Kinematic);
    });
    h.runtime().RegisterScene("Empty", [] {});
    ASSERT_TRUE(h.runtime().LoadSceneNow("Cutting"));
    // Made after the scene is loaded, without a body, and 50 units above the row of cells so that
    // its probe can hit nothing else.
    GameObject* keeper = MakeBox("Keeper", {0, 50, 0});
    DontDestroyOnLoad(keeper);
    h.Step();
    // Ten cells plus the keeper.
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 11u);
    SceneManager::LoadScene("Empty");
    h.Step();
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 1u);
    // The ten kinematic bodies went with their scene, and the keeper never had one.
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 0u);
    EXPECT_EQ(HitsAt({0, 50, 0}), 1u);
    EXPECT_EQ(Physics::gravity(), Vector3(0, -40, 0));  // gravity is the world's, not the scene's
}

TEST_F(WorldSyncTest, CopiesOfAColliderObjectAreSimulatedApart) {
    Physics::SetGravity({0, -40, 0});
    GameObject* cell = MakeBox("Cell", {0, 0, 0}, Vector3(1), Body::Dynamic);
    GameObject* copy = Instantiate(*cell);
    // The copy starts where the original is, so it is moved away before the first step. Otherwise
    // the two dynamic boxes would be simulated inside each other.
    copy->transform().SetPosition({5, 0, 0});
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 2u);
    h.Step(10);
    EXPECT_LT(cell->transform().position().y, 0.0f);
    EXPECT_LT(copy->transform().position().y, 0.0f);
    // The copy falls straight down at its own place: it is neither pushed by the original nor tied
    // to it.
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-4f);
    Destroy(copy);
    h.Step();
    EXPECT_EQ(PhysicsWorld::Get().BodyCount(), 1u);
}

TEST_F(WorldSyncTest, BoxColliderAddedAtRunTimeFitsTheMesh) {
    auto mesh = std::make_shared<Mesh>();
    // The vertices run from (0, 0, 0) to (2, 4, 6), so the fitted box has its centre at (1, 2, 3)
    // and the size (2, 4, 6).
    mesh->vertices = {{0, 0, 0}, {2, 4, 6}, {0, 4, 0}};
    mesh->subMeshes = {{0, 1, 2}};  // bounds never worked out, as a mesh fresh from a cut may be
    GameObject* piece = CreateObject("Piece");
    // The mesh is set before the collider is added, since the box takes its centre and size from
    // it on being added.
    piece->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* box = piece->AddComponent<BoxCollider>();
    EXPECT_EQ(box->center, Vector3(1, 2, 3));
    EXPECT_EQ(box->size, Vector3(2, 4, 6));
    // Just inside the far corner, then 0.2 outside the face at x = 0, which is beyond the probe's
    // reach.
    EXPECT_EQ(HitsAt({1.9f, 3.9f, 5.9f}), 1u);
    EXPECT_EQ(HitsAt({-0.2f, 2, 3}), 0u);
    // Without a mesh it is a unit cube; a size given before it wakes is kept.
    EXPECT_EQ(CreateObject("Bare")->AddComponent<BoxCollider>()->size, Vector3(1));
    // Resized later, the shape follows.
    box->size = {2, 4, 8};
    // With the centre still at z = 3, a depth of 8 reaches from -1 to 7. The old box ended at 6,
    // so z = 6.9 hits only if the shape was rebuilt.
    EXPECT_EQ(HitsAt({1, 2, 6.9f}), 1u);
}

TEST_F(WorldSyncTest, ComponentsAndFieldsAreRegisteredForContent) {
    struct Expected {
        const char* type;
        std::vector<const char*> fields;
    };
    // Component types with the field names they must be found under. A renamed or unregistered
    // field fails here by name.
    const Expected types[] = {
        {"Rigidbody",
         {"mass", "isKinematic", "useGravity", "velocity", "angularVelocity", "drag", "angularDrag"}},
        {"BoxCollider", {"center", "size"}},
        {"MeshCollider", {"sharedMesh", "convex"}},
    };
    for (const Expected& e : types) {
        const ComponentType* type = TypeRegistry::Get().Find(e.type);
        // A fatal check, because the loop below goes through this pointer.
        ASSERT_NE(type, nullptr) << e.type;
        for (const char* field : e.fields)
            EXPECT_NE(type->FindField(field), nullptr) << e.type << "." << field;
    }
    // A content-made body is what a hand-made one is: made by name, its fields set, then woken.
    const ComponentType* body = TypeRegistry::Get().Find("Rigidbody");
    // The field's address comes back untyped, so the cast on the next line has to name its real
    // type, bool.
    auto made = body->create();
    *static_cast<bool*>(body->FindField("isKinematic")->address(*made)) = true;
    GameObject* cell = MakeBox("Cell", {0, 0, 0});
    cell->AddComponent(std::move(made));
    Physics::SetGravity({0, -40, 0});
    h.Step(10);
    EXPECT_EQ(cell->transform().position(), Vector3(0, 0, 0));
}

}  // namespace

namespace {

TEST_F(WorldSyncTest, RestingBodiesWakeWhenWhatHoldsThemChanges) {
    struct Case {
        const char* what;
        std::function<void(GameObject& support)> change;
        bool falls;
    };
    // Each change is made to a support under a sleeping crate, with whether the crate should then
    // fall. The last case changes nothing and shows that waiting alone does not bring it down.
    const Case cases[] = {
        {"support destroyed", [](GameObject& s) { Destroy(&s); }, true},
        {"support switched off", [](GameObject& s) { s.SetActive(false); }, true},
        {"support collider disabled", [](GameObject& s) { s.GetComponent<BoxCollider>()->SetEnabled(false); },
         true},
        {"support moved away",
         [](GameObject& s) {
             // Far below the crate, so nothing is left under it.
             s.transform().SetPosition({0, -20, 0});
         },
         true},
        {"support given a smaller box",
         [](GameObject& s) {
             // The box now spans -0.1 to 0.1 in x and z, while the crate spans 0 to 1. Only a
             // corner still overlaps and its middle at 0.5 hangs free, so it tips off.
             s.GetComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
         },
         true},
        {"support left alone", [](GameObject&) {}, false},
    };
    for (const Case& c : cases) {
        for (const Body supportBody : {Body::None, Body::Kinematic}) {
            // Each run builds and steps a harness of its own, not the fixture's h.
            testkit::Harness local(kStep);
            Physics::SetGravity({0, -40, 0});
            GameObject* support = MakeBox("Support", {0, 0, 0}, {4, 1, 4}, supportBody);
            GameObject* crate = MakeBox("Crate", {0.5f, 1.0f, 0.5f}, Vector3(1), Body::Dynamic);
            local.Step(250);  // long enough to fall asleep
            // The support's top is at 0.5 and the crate is half a unit from centre to base, so it
            // rests at 1.0. A crate that had already slipped would make the later check
            // meaningless.
            ASSERT_NEAR(crate->transform().position().y, 1.0f, 0.05f) << c.what;
            c.change(*support);
            local.Step(30);
            EXPECT_EQ(crate->transform().position().y < 0.5f, c.falls)
                << c.what << (supportBody == Body::None ? " (static)" : " (kinematic)");
        }
    }
}

TEST_F(WorldSyncTest, MovingStaticBoxPushesARestingBody) {
    Physics::SetGravity({0, -40, 0});
    MakeBox("Floor", {0, 0, 0}, {20, 1, 20});
    GameObject* crate = MakeBox("Crate", {0, 1.0f, 0}, Vector3(1), Body::Dynamic);
    GameObject* knife = MakeBox("Knife", {-3, 1.0f, 0}, {0.2f, 1, 2});
    // Lets the crate come to rest, so that the knife has to wake it.
    h.Step(250);
    for (int i = 0; i < 30; ++i) {
        // Thirty moves of 0.1 bring the knife from x = -3 to 0 and its leading face to 0.1. The
        // crate's near face starts at -0.5, so a real push leaves its centre near 0.6; the check
        // asks for just 0.2.
        knife->transform().Translate({0.1f, 0, 0}, true);
        h.Step();
    }
    EXPECT_GT(crate->transform().position().x, 0.2f);
}

}  // namespace
