// Cutting scene objects: the checks on the object, world-space planes, and the hull objects.
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <optional>

#include "TestMeshes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "kerfline/scene/SceneGeometry.h"
#include "kerfline/scene/Slicer.h"
#include "kerfline/scene/SlicerExtensions.h"
#include "testkit/Harness.h"

namespace {

using namespace engine;
using Kerfline::Plane;
using Kerfline::TextureRegion;
using Kerfline::Scene::SlicedHull;
using Kerfline::Scene::SlicerExtensions;

// Builds a fresh mesh on every call, so a test may break or rearrange the one it got without
// touching another object's. The name matters too: the warning for a mesh that cannot be cut
// quotes it, and BrokenMeshIsReportedNotRead expects "Box" there.
MeshPtr BoxMesh() {
    KerflineTest::OwnedMesh box = KerflineTest::Box();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    mesh->vertices = box.positions;
    mesh->uv = box.uvs;
    mesh->normals = box.normals;
    mesh->tangents = box.tangents;
    mesh->subMeshes = box.submeshes;
    mesh->RecalculateBounds();
    return mesh;
}

// GoogleTest constructs a new fixture for each test, so tests are free to swap the soap's mesh,
// scale or rotation without undoing it.
class SceneSlice : public ::testing::Test {
protected:
    // A unit box with one material, moved up by 2 and parented, so that local and world differ.
    SceneSlice() {
        // World positions follow from both transforms: the parent adds (0, 2, 0) to the soap's
        // local (1, 0, 0), and the scale of 2 stretches the box's local -0.5 to 0.5 into a span of
        // 2. A world height y is therefore local (y - 2) / 2.
        parent = CreateObject("Soap Holder");
        parent->transform().SetLocalPosition({0, 2, 0});
        soap = CreateObject("Soap", &parent->transform());
        soap->transform().SetLocalPosition({1, 0, 0});
        soap->transform().SetLocalScale({2, 2, 2});
        soap->AddComponent<MeshFilter>()->sharedMesh = BoxMesh();
        // One material for the mesh's one submesh; with a list of any other length Slicer::Slice
        // would refuse the object.
        soap->AddComponent<MeshRenderer>()->sharedMaterials = {soapMaterial};
    }

    // Members are initialised in this order before the constructor body runs, so the harness and
    // the soap's material exist when the body creates objects. The harness is also the last of
    // them to be destroyed.
    testkit::Harness harness;
    MaterialPtr soapMaterial = std::make_shared<Material>("Soap");
    MaterialPtr cutMaterial = std::make_shared<Material>("Soap inside");
    GameObject* parent = nullptr;
    GameObject* soap = nullptr;
};

// The soap's world centre is (1, 2, 0); its box spans y 1 to 3.
const Vector3 kCentre(1, 2, 0);
const Vector3 kUp(0, 1, 0);

// No material of the soap equals cutMaterial, so the cap index stays at the submesh count, 1, and
// the cap becomes submesh 1 of both hulls.
TEST_F(SceneSlice, CutFaceMaterialNotAmongTheBoxesGetsANewSubmesh) {
    const auto hull = SlicerExtensions::Slice(soap, kCentre, kUp, cutMaterial);
    ASSERT_TRUE(hull.has_value());
    for (const MeshPtr& mesh : {hull->upperHull(), hull->lowerHull()}) {
        ASSERT_TRUE(mesh);
        // As many vertices as the two submeshes have indices together: 42 + 6.
        EXPECT_EQ(mesh->vertexCount(), 48);
        // Asserted rather than expected, because the lines below read submesh 1.
        ASSERT_EQ(mesh->subMeshCount(), 2);
        // 14 triangles: 2 from the uncut end face, and 3 from each of the 4 side faces. The plane
        // crosses both triangles of a side face, leaving one triangle of the first and a quad, so
        // two triangles, of the second on this side: 2 + 4 * 3 = 14.
        EXPECT_EQ(mesh->GetTriangles(0).size(), 42u);
        // The cap is a square. Crossing points along its edges are merged away, leaving 4 corners,
        // which fan into 2 triangles.
        EXPECT_EQ(mesh->GetTriangles(1).size(), 6u);
        std::string why;
        EXPECT_TRUE(mesh->IsValid(&why)) << why;
    }
    // In local space the upper hull spans y 0 to 0.5 and faces its cap down.
    EXPECT_FLOAT_EQ(hull->upperHull()->bounds().min().y, 0.0f);
    EXPECT_FLOAT_EQ(hull->upperHull()->bounds().max().y, 0.5f);
    const Mesh& upper = *hull->upperHull();
    // The winding of the cap's first triangle tells its facing: the cross product of two edges
    // points along its normal. The upper hull lies above the cut, so its cap has to face down,
    // against the plane normal.
    const auto& cap = upper.GetTriangles(1);
    const Vector3 facing = glm::cross(upper.vertices[cap[1]] - upper.vertices[cap[0]],
                                      upper.vertices[cap[2]] - upper.vertices[cap[0]]);
    EXPECT_LT(facing.y, 0.0f);

    // The hull has one submesh more than the soap has materials, so the same cut material is
    // passed again here to be appended after the soap's own.
    GameObject* upperObject = hull->CreateUpperHull(*soap, cutMaterial);
    GameObject* lowerObject = hull->CreateLowerHull(*soap, cutMaterial);
    ASSERT_TRUE(upperObject && lowerObject);
    for (GameObject* obj : {upperObject, lowerObject}) {
        const auto& materials = obj->GetComponent<MeshRenderer>()->sharedMaterials;
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_EQ(materials[0], soapMaterial);
        EXPECT_EQ(materials[1], cutMaterial);
    }
}

// Here the cut material is the soap's own, found at index 0, so the cap goes into submesh 0.
TEST_F(SceneSlice, CutFaceMaterialOfTheBoxMergesTheCap) {
    const auto hull = SlicerExtensions::Slice(soap, kCentre, kUp, soapMaterial);
    ASSERT_TRUE(hull.has_value());
    ASSERT_EQ(hull->lowerHull()->subMeshCount(), 1);
    // The 42 indices of the box's remains plus the cap's 6, now in one list.
    EXPECT_EQ(hull->lowerHull()->GetTriangles(0).size(), 48u);
    GameObject* lower = hull->CreateLowerHull(*soap, soapMaterial);
    // No submesh was added, so the material list must stay at one entry even though a
    // cross-section material is passed.
    EXPECT_EQ(lower->GetComponent<MeshRenderer>()->sharedMaterials, std::vector<MaterialPtr>{soapMaterial});
}

// World height 3.5 is local (3.5 - 2) / 2 = 0.75, clear of the box's top at 0.5. Missing the
// object is an ordinary outcome and not misuse, so the log has to stay empty.
TEST_F(SceneSlice, PlaneAboveTheObjectGivesNoneSilently) {
    const auto hull = SlicerExtensions::Slice(soap, Vector3(0, 3.5f, 0), kUp, cutMaterial);
    EXPECT_FALSE(hull.has_value());
    EXPECT_TRUE(harness.log().Records().empty());
    // A zero direction gives the zero normal: everything counts as upper, nothing is cut.
    EXPECT_FALSE(SlicerExtensions::Slice(soap, kCentre, Vector3(0.0f), cutMaterial).has_value());
    EXPECT_TRUE(harness.log().Records().empty());
}

// Each case damages one thing in an otherwise sliceable object, so the expected text shows which
// check stopped it.
TEST_F(SceneSlice, ObjectChecksWarnOnceAndGiveNone) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> breakIt;
        const char* warning;
    };
    const Case cases[] = {
        {"no mesh holder", [](GameObject* o) { Destroy(o->GetComponent<MeshFilter>()); },
         "Kerfline::Slice -> Provided GameObject must have a MeshFilter Component."},
        {"no renderer", [](GameObject* o) { Destroy(o->GetComponent<MeshRenderer>()); },
         "Kerfline::Slice -> Provided GameObject must have a MeshRenderer Component."},
        {"no mesh", [](GameObject* o) { o->GetComponent<MeshFilter>()->sharedMesh = nullptr; },
         "Kerfline::Slice -> Provided MeshFilter must have a Mesh that is not NULL."},
        {"one material too many",
         [](GameObject* o) { o->GetComponent<MeshRenderer>()->sharedMaterials.push_back(nullptr); },
         "Kerfline::Slice -> Provided Material array must match the length of submeshes."},
    };
    for (const Case& c : cases) {
        GameObject* broken = CreateObject(c.what);
        broken->AddComponent<MeshFilter>()->sharedMesh = BoxMesh();
        broken->AddComponent<MeshRenderer>()->sharedMaterials = {soapMaterial};
        c.breakIt(broken);
        harness.Step();  // component destruction takes effect at the end of the frame
        // Drops anything logged during set-up, so the count below covers just the two calls that
        // follow.
        harness.log().Clear();

        EXPECT_FALSE(SlicerExtensions::Slice(broken, kCentre, kUp, cutMaterial).has_value()) << c.what;
        EXPECT_TRUE(SlicerExtensions::SliceInstantiate(broken, Plane(Vector3(0.0f), kUp)).empty()) << c.what;
        // Two calls, one warning from each. Asserted, since the next line reads the first record.
        ASSERT_EQ(harness.log().Count(LogLevel::Warning), 2) << c.what;
        EXPECT_EQ(harness.log().Records()[0].text, c.warning);
    }
}

// The box has 24 vertices, so 99 is out of range. The object checks pass and the core slicer finds
// the bad index; its message names the submesh and the position in the index list.
TEST_F(SceneSlice, BrokenMeshIsReportedNotRead) {
    MeshPtr broken = BoxMesh();
    broken->subMeshes[0][4] = 99;
    soap->GetComponent<MeshFilter>()->sharedMesh = broken;
    EXPECT_FALSE(SlicerExtensions::Slice(soap, kCentre, kUp, cutMaterial).has_value());
    ASSERT_EQ(harness.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(harness.log().Contains(
        "Kerfline::Slice -> Provided Mesh \"Box\" cannot be cut: submesh 0 has index 99 at position 4"));
    // The integer last argument selects the overload that takes a mesh and a submesh index. It
    // returns none for a null mesh before touching the shared workspace.
    EXPECT_FALSE(Kerfline::Scene::Slicer::Slice(nullptr, Plane(Vector3(0.0f), kUp), TextureRegion(), 0));
}

// The hulls copy the soap's local placement but have no parent. They therefore stand at world (1,
// 0, 0), while the soap, lifted by its parent, is at (1, 2, 0).
TEST_F(SceneSlice, SliceInstantiatePlacesBothHullsLikeTheSourceAtTheTopLevel) {
    soap->transform().SetLocalEulerAngles({0, 30, 0});
    const auto created = SlicerExtensions::SliceInstantiate(soap, kCentre, kUp, cutMaterial);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->name(), "Upper_Hull");
    EXPECT_EQ(created[1]->name(), "Lower_Hull");
    for (GameObject* obj : created) {
        EXPECT_EQ(obj->transform().parent(), nullptr);
        EXPECT_EQ(obj->transform().localPosition(), soap->transform().localPosition());
        // Rotations are compared by the angle between them, which leaves room for rounding.
        EXPECT_LT(Angle(obj->transform().localRotation(), soap->transform().localRotation()), 0.01f);
        EXPECT_EQ(obj->transform().localScale(), soap->transform().localScale());
        EXPECT_NE(obj->GetComponent<MeshFilter>()->sharedMesh, soap->GetComponent<MeshFilter>()->sharedMesh);
        EXPECT_EQ(obj->components().size(), 3u) << "transform, renderer and mesh holder only";
    }
    // The source is left as it was.
    EXPECT_EQ(soap->GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 24);
    // The cut material was appended to the hulls' lists and must not have reached the source's.
    EXPECT_EQ(soap->GetComponent<MeshRenderer>()->sharedMaterials.size(), 1u);
}

// This cut uses the overload whose plane is already in local coordinates, so the origin is the
// middle of the box whatever the transforms are.
TEST_F(SceneSlice, BareHullObjectsShareTheirMesh) {
    const auto hull = SlicerExtensions::Slice(soap, Plane(Vector3(0.0f), kUp), cutMaterial);
    ASSERT_TRUE(hull.has_value());
    GameObject* first = hull->CreateUpperHull();
    GameObject* second = hull->CreateUpperHull();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetComponent<MeshFilter>()->sharedMesh, second->GetComponent<MeshFilter>()->sharedMesh);
    EXPECT_TRUE(first->GetComponent<MeshRenderer>()->sharedMaterials.empty());
    // A missing half gives a null object from both the bare and the dressed form, so callers have
    // to check the result.
    EXPECT_EQ(SlicedHull(nullptr, nullptr).CreateLowerHull(), nullptr);
    EXPECT_EQ(SlicedHull(nullptr, nullptr).CreateLowerHull(*soap, cutMaterial), nullptr);
}

// The normal has to go through the transposed local-to-world matrix. The world normal stands at
// 45°; undoing the 30° turn gives 15°, and the stretch by 4 makes that (4 cos 15°, sin 15°), about
// (3.86, 0.26), or 3.8° from the local x axis. Undoing the turn alone would leave 15° and cut
// along another plane.
TEST_F(SceneSlice, WorldNormalOfARotatedStretchedObject) {
    // Stretched along x and turned, a world plane tilted 45° has another tilt in local space.
    soap->transform().SetLocalScale({4, 1, 1});
    soap->transform().SetLocalEulerAngles({0, 0, 30});
    const Vector3 worldNormal = glm::normalize(Vector3(1, 1, 0));
    const Vector3 worldPoint = soap->transform().position();
    const auto hull = SlicerExtensions::Slice(soap, worldPoint, worldNormal, cutMaterial);
    ASSERT_TRUE(hull.has_value());
    // The check goes back to world space independently of LocalPlane: hull vertices are in the
    // soap's local space, so its matrix maps them to the world.
    const Matrix4x4 localToWorld = soap->transform().localToWorldMatrix();
    for (const bool upper : {true, false}) {
        const Mesh& mesh = upper ? *hull->upperHull() : *hull->lowerHull();
        for (const Vector3& p : mesh.vertices) {
            const Vector3 world(localToWorld * Vector4(p, 1.0f));
            const float d = glm::dot(world - worldPoint, worldNormal);
            // The distance's sign is flipped for the lower hull, so one comparison serves both.
            // Vertices on the cut have a distance near 0 of either sign, hence the small negative
            // bound.
            EXPECT_GT(upper ? d : -d, -1e-4f) << "vertex on the wrong side of the world plane";
        }
    }
    const Plane local = SlicerExtensions::LocalPlane(*soap, worldPoint, worldNormal);
    // The transformed normal is about 3.87 long before it is normalised.
    EXPECT_NEAR(glm::length(local.normal()), 1.0f, 1e-6f);
}

// A quarter turn about z takes up, (0, 1, 0), to (-1, 0, 0). The knife's position (0, 5, 0) is
// perpendicular to that normal, so the plane's distance is 0.
TEST_F(SceneSlice, PlanesAndRegionsFromSceneObjects) {
    GameObject* knife = CreateObject("Knife");
    knife->transform().SetPosition({0, 5, 0});
    knife->transform().SetEulerAngles({0, 0, 90});
    Plane pl;
    Kerfline::Scene::Compute(pl, *knife);
    EXPECT_NEAR(glm::distance(pl.normal(), Vector3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(pl.dist(), 0.0f, 1e-5f);

    auto texture = std::make_shared<Texture>();
    texture->width = 512;
    texture->height = 256;
    Material withTexture("Cut");
    withTexture.SetMainTexture(texture);
    // On x the region runs from 256 / 512 = 0.5 to (256 + 128) / 512 = 0.75. On y the expected
    // start is 64 / 256 = 0.25, so the negative offset counts by its size and is not cut to 0; the
    // end is (64 + 64) / 256 = 0.5.
    const TextureRegion region = Kerfline::Scene::GetTextureRegion(withTexture, 256, -64, 128, 64);
    EXPECT_FLOAT_EQ(region.startX(), 0.5f);
    EXPECT_FLOAT_EQ(region.startY(), 0.25f);
    EXPECT_FLOAT_EQ(region.endX(), 0.75f);
    EXPECT_FLOAT_EQ(region.endY(), 0.5f);
    // Without a main texture the rectangle's numbers have no effect.
    const TextureRegion none = Kerfline::Scene::GetTextureRegion(Material("Plain"), 1, 2, 3, 4);
    EXPECT_EQ(none.end(), glm::vec2(1.0f));
}

// The answer told without slicing is the slicer's own whenever it is given; where only a split can
// tell (or the slicer would refuse the object) there is none. Planes in the box's local space, where
// it spans -0.5 to 0.5.
TEST_F(SceneSlice, CutsWithoutSlicingAgreesWithTheSlicerOrGivesNone) {
    // The expected value has three states: an empty optional means that no answer can be given,
    // which is different from false.
    struct Case {
        const char* what;
        Plane plane;
        std::function<void(GameObject*)> change;
        std::optional<bool> expected;
    };
    // Leaves the box as it is; not to be confused with std::nullopt in the expected column.
    const auto none = [](GameObject*) {};
    // Two submeshes: the box's lower half (y < 0) drawn with a second material.
    const auto splitMaterials = [this](GameObject* o) {
        // Edits the mesh in place, which is fine because every case below gets its own from
        // BoxMesh.
        Mesh& mesh = *o->GetComponent<MeshFilter>()->sharedMesh;
        std::vector<std::uint32_t> upper, lower;
        const std::vector<std::uint32_t>& all = mesh.subMeshes[0];
        // Sorts triangles by the sign of their summed corner heights. With three corners at 0.5 or
        // -0.5 the sum cannot be 0: a side triangle gives 0.5 or -0.5, so the two halves of a side
        // face land in different submeshes, and both still cross y = 0.
        for (std::size_t j = 0; j < all.size(); j += 3) {
            const float y =
                mesh.vertices[all[j]].y + mesh.vertices[all[j + 1]].y + mesh.vertices[all[j + 2]].y;
            (y < 0 ? lower : upper).insert((y < 0 ? lower : upper).end(), &all[j], &all[j] + 3);
        }
        // Must come after the loop, since it replaces the list that the reference above points
        // into. The second material keeps the two counts equal.
        mesh.subMeshes = {upper, lower};
        o->GetComponent<MeshRenderer>()->sharedMaterials = {soapMaterial, cutMaterial};
    };
    // One triangle that crosses the plane y = 0: only a split tells whether it is divided.
    const auto oneCrossingTriangle = [](GameObject* o) {
        // The attribute arrays are emptied because their 24 entries would no longer match the
        // three vertices.
        Mesh& mesh = *o->GetComponent<MeshFilter>()->sharedMesh;
        mesh.vertices = {{0, -0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0.5f, 0}};
        mesh.uv.clear();
        mesh.normals.clear();
        mesh.tangents.clear();
        mesh.subMeshes = {{0, 1, 2}};
    };
    // At y = 0.1 the end faces settle the answer: the top is whole above and the bottom whole
    // below, in one submesh. With two submeshes at y = 0 each keeps just one end face, plus
    // crossing side triangles, so neither shows both sides and the answer stays open. The case
    // with one material too many uses the 0.1 plane, which would give true if the lists matched.
    const Case cases[] = {
        {"through the middle", Plane(Vector3(0, 0.1f, 0), kUp), none, true},
        {"wholly below it", Plane(Vector3(0, 0.75f, 0), kUp), none, false},
        {"wholly above it", Plane(Vector3(0, -0.75f, 0), kUp), none, false},
        // The top face lies within the band: its triangles count as upper, the sides as lower.
        {"along the top face", Plane(Vector3(0, 0.50005f, 0), kUp), none, true},
        {"a zero normal", Plane(Vector3(0.0f), Vector3(0.0f)), none, false},
        {"two submeshes, the side faces across the plane", Plane(Vector3(0, 0, 0), kUp), splitMaterials,
         std::nullopt},
        {"each submesh on its own side, clear of the band", Plane(Vector3(0, 0.75f, 0), kUp), splitMaterials,
         false},
        {"only a crossing triangle", Plane(Vector3(0, 0, 0), kUp), oneCrossingTriangle, std::nullopt},
        {"one material too many", Plane(Vector3(0, 0.1f, 0), kUp),
         [](GameObject* o) { o->GetComponent<MeshRenderer>()->sharedMaterials.push_back(nullptr); },
         std::nullopt},
        {"an index past the vertices", Plane(Vector3(0, 0.75f, 0), kUp),
         [](GameObject* o) { o->GetComponent<MeshFilter>()->sharedMesh->subMeshes[0][4] = 99; },
         std::nullopt},
    };
    for (const Case& c : cases) {
        GameObject* piece = CreateObject(c.what);
        piece->AddComponent<MeshFilter>()->sharedMesh = BoxMesh();
        piece->AddComponent<MeshRenderer>()->sharedMaterials = {soapMaterial};
        c.change(piece);
        const std::optional<bool> told = Kerfline::Scene::Slicer::CutsWithoutSlicing(piece, c.plane);
        EXPECT_EQ(told, c.expected) << c.what;
        // Tests whether there is an answer, not what it is, so a told false is also checked
        // against a real slice.
        if (told) {
            EXPECT_EQ(*told, SlicerExtensions::Slice(piece, c.plane, cutMaterial).has_value()) << c.what;
        }
    }
    // A null object gives an empty optional, which is what converts to false here; a told false
    // would fail this line.
    EXPECT_FALSE(Kerfline::Scene::Slicer::CutsWithoutSlicing(nullptr, Plane(Vector3(0.0f), kUp)));
}

}  // namespace
