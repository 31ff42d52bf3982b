#include "ContentFixture.h"

#include "engine/render/MeshFilter.h"

using namespace engine;
using engine::test::ContentTest;
using engine::test::Probe;

namespace {

GameObject* FindAny(Runtime& runtime, const std::string& name) {
    for (const auto& o : runtime.Objects()) {
        if (o->name() == name) return o.get();
    }
    return nullptr;
}

const char* kTriangleGltf = R"({
  "asset": {"version": "2.0"},
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]
})";

}  // namespace

TEST_F(ContentTest, SceneFileBecomesTheObjectsFieldsAndReferencesItDescribes) {
    Write("meshes/tri.gltf", kTriangleGltf);
    Write("materials/soap.material.json", R"({"_Color": [1, 0.5, 0.25, 1]})");
    Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Probe", "label": "coin"}]})");
    Write("scenes/Level.json", R"({"objects": [
      {"name": "Board", "tag": "Finish",
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
       "components": [{"type": "Probe", "count": 7, "speed": 2.5, "label": "hello", "flag": true,
                       "offset": [1, 2, 3], "tint": "#ff8000", "turn": [0, 0, 90],
                       "names": ["a", "b"], "values": [0.5, 1],
                       "other": "Board/Slot", "peer": "Helper", "anchor": "Board/Slot",
                       "items": ["Helper", "Board/Slot"], "prefab": {"template": "templates/Coin.json"},
                       "mesh": "meshes/tri.gltf", "material": "materials/soap.material.json",
                       "onClick": [{"target": "Helper", "component": "Probe", "method": "Give", "argument": 4},
                                   {"target": "Helper", "method": "Ping"}]}],
       "children": [{"name": "Slot", "active": false, "transform": {"position": [0, 1, 0]}}]},
      {"name": "Helper", "components": [{"type": "Probe", "enabled": false}]}
    ]})");
    Install({"Level"});

    ASSERT_TRUE(runtime().LoadSceneNow("Level")) << ProblemTexts();
    EXPECT_EQ(runtime().ActiveScene().buildIndex, 0);
    GameObject* board = Find("Board");
    GameObject* helper = Find("Helper");
    GameObject* slot = FindAny(runtime(), "Slot");
    ASSERT_TRUE(board && helper && slot);
    EXPECT_EQ(board->tag(), "Finish");
    EXPECT_FALSE(board->transform().parent());
    EXPECT_EQ(slot->transform().parent(), &board->transform());
    EXPECT_FALSE(slot->activeSelf());
    EXPECT_NEAR(board->transform().localPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(board->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(board->transform().localScale().x, 2.0f, 1e-6f);

    const Probe* p = board->GetComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->awoken);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    EXPECT_NEAR(p->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p->tint.a, 1.0f);
    EXPECT_NEAR(QuaternionToEuler(p->turn).z, 90.0f, 1e-3f);
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->values, (std::vector<float>{0.5f, 1.0f}));
    // References point at the live objects of the scene, not at the file's templates.
    EXPECT_EQ(p->other.Get(), slot);
    EXPECT_EQ(p->peer.Get(), helper->GetComponent<Probe>());
    EXPECT_EQ(p->anchor.Get(), &slot->transform());
    ASSERT_EQ(p->items.size(), 2u);
    EXPECT_EQ(p->items[0].Get(), helper);
    EXPECT_EQ(p->items[1].Get(), slot);
    ASSERT_TRUE(p->prefab);
    EXPECT_TRUE(p->prefab->isTemplate());
    EXPECT_EQ(p->prefab->GetComponent<Probe>()->label, "coin");
    ASSERT_TRUE(p->mesh);
    EXPECT_EQ(p->mesh->vertexCount(), 3);
    ASSERT_TRUE(p->material);
    EXPECT_FLOAT_EQ(p->material->color().g, 0.5f);
    EXPECT_FALSE(helper->GetComponent<Probe>()->enabled());

    InvokeAll(p->onClick);
    EXPECT_EQ(helper->GetComponent<Probe>()->given, 4);
    EXPECT_EQ(helper->GetComponent<Probe>()->pings, 1);
    EXPECT_TRUE(library().problems().empty()) << ProblemTexts();
}

TEST_F(ContentTest, LoadSceneByNameOrBuildIndexReplacesTheSceneAtTheEndOfTheFrame) {
    Write("scenes/First.json", R"({"objects": [{"name": "A"}]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
    Install({"First", "Second"});
    ASSERT_TRUE(runtime().LoadSceneNow("First"));
    SceneManager::LoadScene("Second");
    EXPECT_TRUE(Find("A"));
    harness_.Step();
    EXPECT_FALSE(Find("A"));
    EXPECT_TRUE(Find("B") && Find("C"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    SceneManager::LoadScene(0);
    harness_.Step();
    EXPECT_TRUE(Find("A"));
    EXPECT_FALSE(Find("B"));
}

TEST_F(ContentTest, NestedTemplatesAreCopiedWithTheirOwnReferencesAndTheInstanceSettings) {
    Write("templates/Blade.json", R"({"name": "Blade", "components": [{"type": "Probe", "other": "Blade/Tip"}],
                                      "children": [{"name": "Tip", "transform": {"position": [0, 0, 1]}}]})");
    Write("templates/Knife.json", R"({"name": "Knife", "components": [{"type": "Probe", "other": "Knife/Edge/Tip"}],
                                      "children": [{"template": "templates/Blade.json", "name": "Edge",
                                                    "transform": {"position": [0, 2, 0]}}]})");
    Write("scenes/Shop.json", R"({"objects": [
        {"template": "templates/Knife.json", "name": "Left", "transform": {"position": [-1, 0, 0]}},
        {"template": "templates/Knife.json", "tag": "Player",
         "components": [{"type": "Probe", "label": "extra"}],
         "children": [{"name": "Handle"}]},
        {"name": "Picker", "components": [{"type": "Probe", "other": "Left/Edge/Tip", "peer": "Knife"}]}
    ]})");
    Install({"Shop"});
    ASSERT_TRUE(runtime().LoadSceneNow("Shop")) << ProblemTexts();

    GameObject* left = Find("Left");
    GameObject* knife = Find("Knife");
    ASSERT_TRUE(left && knife);
    EXPECT_EQ(left->transform().localPosition(), Vector3(-1, 0, 0));
    EXPECT_EQ(knife->tag(), "Player");
    Transform* edge = left->transform().Find("Edge");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->localPosition(), Vector3(0, 2, 0));
    Transform* tip = left->transform().Find("Edge/Tip");
    ASSERT_TRUE(tip);
    // Each copy's references lead into that copy.
    EXPECT_EQ(left->GetComponent<Probe>()->other.Get(), &tip->gameObject());
    EXPECT_EQ(edge->gameObject().GetComponent<Probe>()->other.Get(), &tip->gameObject());
    EXPECT_EQ(knife->GetComponent<Probe>()->other.Get(), &knife->transform().Find("Edge/Tip")->gameObject());
    // The instance's additions come after the template's own.
    const auto probes = knife->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->label, "extra");
    EXPECT_TRUE(knife->transform().Find("Handle"));
    const Probe* picker = Find("Picker")->GetComponent<Probe>();
    EXPECT_EQ(picker->other.Get(), &tip->gameObject());
    EXPECT_EQ(picker->peer.Get(), knife->GetComponent<Probe>());
}

TEST_F(ContentTest, InstantiatingATemplateCopiesItExactlyAndSharesItsAssets) {
    Write("meshes/tri.gltf", kTriangleGltf);
    Write("templates/Soap.json", R"({"name": "Soap", "transform": {"position": [0, 1, 0], "scale": [2, 1, 1]},
        "components": [{"type": "MeshFilter", "sharedMesh": "meshes/tri.gltf"},
                       {"type": "Probe", "count": 3, "other": "Soap/Core", "onClick": [{"target": "Soap/Core", "method": "Ping"}]}],
        "children": [{"name": "Core", "tag": "Gift", "components": [{"type": "Probe"}]}]})");
    GameObject* soap = library().LoadTemplate("templates/Soap.json");
    ASSERT_TRUE(soap) << ProblemTexts();
    EXPECT_EQ(library().LoadTemplate("templates/Soap.json"), soap);  // read once

    GameObject* a = Instantiate(*soap);
    GameObject* b = Instantiate(*soap);
    for (GameObject* copy : {a, b}) {
        EXPECT_FALSE(copy->isTemplate());
        EXPECT_EQ(copy->name(), "Soap");
        EXPECT_EQ(copy->transform().localPosition(), Vector3(0, 1, 0));
        EXPECT_EQ(copy->transform().localScale(), Vector3(2, 1, 1));
        Transform* core = copy->transform().Find("Core");
        ASSERT_TRUE(core);
        EXPECT_EQ(core->gameObject().tag(), "Gift");
        const Probe* probe = copy->GetComponent<Probe>();
        EXPECT_EQ(probe->count, 3);
        EXPECT_EQ(probe->other.Get(), &core->gameObject());
        EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh, soap->GetComponent<MeshFilter>()->sharedMesh);
        InvokeAll(probe->onClick);
        EXPECT_EQ(core->gameObject().GetComponent<Probe>()->pings, 1);
    }
    EXPECT_EQ(soap->transform().Find("Core")->gameObject().GetComponent<Probe>()->pings, 0);
    EXPECT_EQ(library().assets().LoadedCount(), 1u);
}

TEST_F(ContentTest, ABrokenSceneCreatesNoneOfItsObjectsAndNamesItsProblems) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
    Write("scenes/Bad.json", R"({"objects": [{"name": "Half"}, {"name": "Broken", "components": [{"type": "Nope"}]}]})");
    Install({"Good", "Bad"});
    ASSERT_TRUE(runtime().LoadSceneNow("Good"));
    LogCapture log;
    SceneManager::LoadScene("Bad");
    harness_.Step();
    EXPECT_FALSE(FindAny(runtime(), "Half"));
    EXPECT_GE(log.Count(LogLevel::Error, "scenes/Bad.json: Broken: components[0]: unknown component type 'Nope'"), 1);
    EXPECT_GE(log.Count(LogLevel::Error, "The scene 'Bad' has problems"), 1);
}
