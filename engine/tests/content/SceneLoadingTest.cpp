/*
 * Writes small JSON scenes, templates, materials and animations to the fixture's directory, loads
 * them through the runtime or the content library, and checks the live objects that come out.
 * Scene tests write their files, register the scene names with Install, then load. LoadSceneNow
 * acts at once, while SceneManager::LoadScene shows its effect only after harness_.Step(). Probe
 * stands in for game code: its fields receive values and references from the JSON, and its methods
 * record the callbacks that InvokeAll or an animation fires. Load errors gather in the library's
 * problem list, which ProblemTexts prints and ClearProblems empties between two loads of one test.
 */
#include "ContentFixture.h"
#include "engine/anim/Animator.h"
#include "engine/mesh/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using engine::test::ContentTest;
using engine::test::PngBytes;
using engine::test::Probe;

namespace {

// Walks the runtime's whole object list and returns the first exact name match, or null when there
// is none. It compares plain names, not paths, so the child "Slot" is found as "Slot" and not as
// "Board/Slot". The pointer stays owned by the runtime.
GameObject* FindAny(Runtime& runtime, const std::string& name) {
    for (const auto& o : runtime.Objects()) {
        if (o->name() == name) return o.get();
    }
    return nullptr;
}

// A mesh of one triangle: 3 positions of 3 four-byte floats make the 36 bytes given as the length
// of both the buffer and its view. The buffer is embedded as a data URI, so a test needs to write
// no second file.
const char* kTriangleGltf = R"({
  "asset": {"version": "2.0"},
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]
})";

}  // namespace

// One scene covers the kinds of value a field can take: numbers, text, colours, rotations, lists,
// references, assets, templates and callbacks. Board refers to Helper, which comes later in the
// file, so a reference can't depend on its target having been read first.
TEST_F(ContentTest, SceneFileBecomesTheObjectsFieldsAndReferencesItDescribes) {
    Write("meshes/tri.gltf", kTriangleGltf);
    Write("materials/soap.material.json", R"({"_Color": [1, 0.5, 0.25, 1]})");
    Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Probe", "label": "coin"}]})");
    // References are written as paths from a root object's name, such as "Board/Slot". The type of
    // the receiving field decides what the path yields: the object for "other", its Probe for
    // "peer" and its Transform for "anchor".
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
    // The index is the scene's position in the list given to Install, so the only scene has index
    // 0.
    EXPECT_EQ(runtime().ActiveScene().buildIndex, 0);
    GameObject* board = Find("Board");
    GameObject* helper = Find("Helper");
    // Slot is loaded inactive, so it is looked up in the full object list.
    GameObject* slot = FindAny(runtime(), "Slot");
    // Stops the test here on a missing object, because the lines below dereference all three
    // pointers.
    ASSERT_TRUE(board && helper && slot);
    EXPECT_EQ(board->tag(), "Finish");
    EXPECT_FALSE(board->transform().parent());
    EXPECT_EQ(slot->transform().parent(), &board->transform());
    EXPECT_FALSE(slot->activeSelf());
    EXPECT_NEAR(board->transform().localPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(board->transform().localEulerAngles().y, 90.0f, 1e-3f);
    // The file gives the scale as the single number 2 instead of a list of three.
    EXPECT_NEAR(board->transform().localScale().x, 2.0f, 1e-6f);

    const Probe* p = board->GetComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->awoken);
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "hello");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    // The green byte of "#ff8000" is hex 80, or 128, which becomes 128/255, about 0.502. The text
    // has no alpha digits, and the next check shows that alpha is then 1.
    EXPECT_NEAR(p->tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p->tint.a, 1.0f);
    // The file gives "turn" as Euler angles in degrees but the field holds a quaternion, so it is
    // turned back into angles to compare, with a tolerance for rounding.
    EXPECT_NEAR(QuaternionToEuler(p->turn).z, 90.0f, 1e-3f);
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->values, (std::vector<float>{0.5f, 1.0f}));
    // References point at the live objects of the scene, not at the file's templates.
    EXPECT_EQ(p->other.Get(), slot);
    // Helper's Probe is disabled in the file, and a reference to it resolves all the same.
    EXPECT_EQ(p->peer.Get(), helper->GetComponent<Probe>());
    EXPECT_EQ(p->anchor.Get(), &slot->transform());
    ASSERT_EQ(p->items.size(), 2u);
    EXPECT_EQ(p->items[0].Get(), helper);
    EXPECT_EQ(p->items[1].Get(), slot);
    // A template field holds the template itself, not a copy placed in the scene. Game code would
    // pass it to Instantiate.
    ASSERT_TRUE(p->prefab);
    EXPECT_TRUE(p->prefab->isTemplate());
    EXPECT_EQ(p->prefab->GetComponent<Probe>()->label, "coin");
    ASSERT_TRUE(p->mesh);
    EXPECT_EQ(p->mesh->vertexCount(), 3);
    ASSERT_TRUE(p->material);
    // The green part of the material comes from the second number of "_Color".
    EXPECT_FLOAT_EQ(p->material->color().g, 0.5f);
    EXPECT_FALSE(helper->GetComponent<Probe>()->enabled());

    // The first call names its component and passes 4 to Give. The second leaves the component
    // out, and Ping still reaches Helper's Probe. That Probe is disabled, which doesn't keep the
    // calls from arriving.
    InvokeAll(p->onClick);
    EXPECT_EQ(helper->GetComponent<Probe>()->given, 4);
    EXPECT_EQ(helper->GetComponent<Probe>()->pings, 1);
    EXPECT_TRUE(library().problems().empty()) << ProblemTexts();
}

// Both forms of LoadScene only ask for the change. The old scene's objects live on until the frame
// ends, so code that runs after the call in the same frame can still use them.
TEST_F(ContentTest, LoadSceneByNameOrBuildIndexReplacesTheSceneAtTheEndOfTheFrame) {
    Write("scenes/First.json", R"({"objects": [{"name": "A"}]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "B"}, {"name": "C"}]})");
    Install({"First", "Second"});
    ASSERT_TRUE(runtime().LoadSceneNow("First"));
    SceneManager::LoadScene("Second");
    // No frame has run since the request, so First is still in place.
    EXPECT_TRUE(Find("A"));
    harness_.Step();
    EXPECT_FALSE(Find("A"));
    EXPECT_TRUE(Find("B") && Find("C"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    // Index 0 is First, the first name given to Install. Going back to it builds A anew, since the
    // earlier A went with its scene.
    SceneManager::LoadScene(0);
    harness_.Step();
    EXPECT_TRUE(Find("A"));
    EXPECT_FALSE(Find("B"));
}

// Knife holds a copy of Blade under the name Edge, and the scene holds two copies of Knife, so
// references have to be redirected through two levels of copying.
TEST_F(ContentTest, NestedTemplatesAreCopiedWithTheirOwnReferencesAndTheInstanceSettings) {
    // "Blade/Tip" is written with the template's own root name. It must go on working in Knife,
    // where that root is called Edge.
    Write("templates/Blade.json",
          R"({"name": "Blade", "components": [{"type": "Probe", "other": "Blade/Tip"}],
                                      "children": [{"name": "Tip", "transform": {"position": [0, 0, 1]}}]})");
    Write("templates/Knife.json",
          R"({"name": "Knife", "components": [{"type": "Probe", "other": "Knife/Edge/Tip"}],
                                      "children": [{"template": "templates/Blade.json", "name": "Edge",
                                                    "transform": {"position": [0, 2, 0]}}]})");
    // The first instance is renamed Left and the second keeps the template's name, Knife. Picker's
    // paths use these instance names, so "Knife" can only mean the second one.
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
    // The position set where Blade is nested in Knife, two units up, is carried along into the
    // scene's copy.
    EXPECT_EQ(edge->localPosition(), Vector3(0, 2, 0));
    Transform* tip = left->transform().Find("Edge/Tip");
    ASSERT_TRUE(tip);
    // Each copy's references lead into that copy.
    EXPECT_EQ(left->GetComponent<Probe>()->other.Get(), &tip->gameObject());
    // Blade's own reference was written as "Blade/Tip", yet it finds the Tip under Edge: the
    // renaming doesn't break it.
    EXPECT_EQ(edge->gameObject().GetComponent<Probe>()->other.Get(), &tip->gameObject());
    // The second copy must lead to its own Tip. A reference shared between the copies would pass
    // the check on Left and fail here.
    EXPECT_EQ(knife->GetComponent<Probe>()->other.Get(), &knife->transform().Find("Edge/Tip")->gameObject());
    // The instance's additions come after the template's own.
    const auto probes = knife->GetComponents<Probe>();
    // One Probe comes from the template and one from the instance. A component listed under
    // "components" is added even when the template already has one of that type; changing the
    // existing one takes "overrides".
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->label, "extra");
    EXPECT_TRUE(knife->transform().Find("Handle"));
    const Probe* picker = Find("Picker")->GetComponent<Probe>();
    EXPECT_EQ(picker->other.Get(), &tip->gameObject());
    // Knife has two Probes, and a reference by type takes the first, the one from the template.
    EXPECT_EQ(picker->peer.Get(), knife->GetComponent<Probe>());
}

// Here the template is loaded straight from the library, so no scene is written or installed.
// Plain values and the hierarchy must be copied, inner references and callback targets redirected,
// and the mesh shared.
TEST_F(ContentTest, InstantiatingATemplateCopiesItExactlyAndSharesItsAssets) {
    Write("meshes/tri.gltf", kTriangleGltf);
    Write("templates/Soap.json", R"({"name": "Soap", "transform": {"position": [0, 1, 0], "scale": [2, 1, 1]},
        "components": [{"type": "MeshFilter", "sharedMesh": "meshes/tri.gltf"},
                       {"type": "Probe", "count": 3, "other": "Soap/Core", "onClick": [{"target": "Soap/Core", "method": "Ping"}]}],
        "children": [{"name": "Core", "tag": "Gift", "components": [{"type": "Probe"}]}]})");
    GameObject* soap = library().LoadTemplate("templates/Soap.json");
    ASSERT_TRUE(soap) << ProblemTexts();
    // The same pointer comes back, so a caller holds the library's one template and must not
    // change it for its own use.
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
        // Compares the mesh itself, not its contents: the copy refers to the same loaded mesh as
        // the template.
        EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh, soap->GetComponent<MeshFilter>()->sharedMesh);
        InvokeAll(probe->onClick);
        // The count is exactly 1 in each copy. If the callbacks still led to the template's Core,
        // the copies would show 0 and the check after the loop would find 2 on the template.
        EXPECT_EQ(core->gameObject().GetComponent<Probe>()->pings, 1);
    }
    EXPECT_EQ(soap->transform().Find("Core")->gameObject().GetComponent<Probe>()->pings, 0);
    // The template and its two copies all use the triangle, yet only one asset has been loaded.
    EXPECT_EQ(library().assets().LoadedCount(), 1u);
}

TEST_F(ContentTest, AParticleTemplateTakesItsBurstsAndEmitterShapeFromContent) {
    // Motionless particles that outlive the test, so each one shows where and when it was emitted.
    Write("templates/Confetti.json", R"({"name": "Confetti", "components": [{"type": "ParticleSystem",
        "duration": 2, "looping": false, "rateOverTime": 0, "startSpeed": [0, 0], "startLifetime": [10, 10],
        "shape": "Box", "shapeBoxSize": [2, 0.5, 1],
        "bursts": [{"time": 0, "count": 30}, {"time": 0.45, "count": 4, "cycles": 3, "interval": 0.2}]}]})");
    GameObject* confetti = library().LoadTemplate("templates/Confetti.json");
    ASSERT_TRUE(confetti) << ProblemTexts();
    const auto* source = confetti->GetComponent<ParticleSystem>();
    // These checks read the template, before any copy exists, so they show what the file set and
    // not what playing the effect changed.
    ASSERT_EQ(source->bursts.size(), 2u);
    EXPECT_EQ(source->bursts[0].count, 30);
    EXPECT_EQ(source->bursts[0].cycles, 1) << "a burst keeps the defaults of what it leaves out";
    EXPECT_FLOAT_EQ(source->bursts[1].time, 0.45f);
    EXPECT_EQ(source->bursts[1].cycles, 3);
    EXPECT_FLOAT_EQ(source->bursts[1].interval, 0.2f);
    EXPECT_EQ(source->shape, ParticleShape::Box);
    EXPECT_EQ(source->shapeBoxSize, Vector3(2, 0.5f, 1));

    auto* effect = Instantiate(*confetti)->GetComponent<ParticleSystem>();
    harness_.Step();  // to 0.1 s: the first burst only
    EXPECT_EQ(effect->particleCount(), 30);
    harness_.Step(9);  // to 1.0 s: the second burst's cycles at 0.45, 0.65 and 0.85
    // The 30 of the first burst plus 3 cycles of 4 make 42. With lifetimes of 10 s none has
    // expired by now.
    EXPECT_EQ(effect->particleCount(), 42);
    harness_.Step(10);
    EXPECT_EQ(effect->particleCount(), 42) << "three cycles, then no more";
    // The limits in the loop would also hold if every particle sat at depth 0, so the greatest
    // depth is kept for a check of its own.
    float deepest = 0;
    for (const Particle& p : effect->particles()) {
        // The box is centred on the emitter, so each limit is half its size: 2, 0.5 and 1 give 1,
        // 0.25 and 0.5.
        EXPECT_LE(std::abs(p.position.x), 1.0f);
        EXPECT_LE(std::abs(p.position.y), 0.25f);
        EXPECT_LE(std::abs(p.position.z), 0.5f);
        deepest = std::max(deepest, std::abs(p.position.z));
    }
    EXPECT_GT(deepest, 0.1f) << "a cone emits from its flat base; only the box spreads particles in depth";
}

// Half is a valid object listed before the broken one. Its absence shows that a scene is created
// whole or not at all, not up to the first error.
TEST_F(ContentTest, ABrokenSceneCreatesNoneOfItsObjectsAndNamesItsProblems) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
    Write("scenes/Bad.json",
          R"({"objects": [{"name": "Half"}, {"name": "Broken", "components": [{"type": "Nope"}]}]})");
    Install({"Good", "Bad"});
    ASSERT_TRUE(runtime().LoadSceneNow("Good"));
    // The capture starts after the good scene has loaded and before the bad one is requested, so
    // it covers the whole failing load.
    LogCapture log;
    SceneManager::LoadScene("Bad");
    harness_.Step();
    EXPECT_FALSE(FindAny(runtime(), "Half"));
    // The message leads to the spot in the content: the file, the object, the place in its
    // component list and the unknown type.
    EXPECT_GE(
        log.Count(LogLevel::Error, "scenes/Bad.json: Broken: components[0]: unknown component type 'Nope'"),
        1);
    EXPECT_GE(log.Count(LogLevel::Error, "The scene 'Bad' has problems"), 1);
}

// An override picks a component by type, by an index among the components of that type, and by an
// optional path below the instance's root. Fields it doesn't mention keep the template's values.
TEST_F(ContentTest, InstancesOverrideFieldsOfTheComponentsTheirTemplateHas) {
    Write("templates/Knife.json",
          R"({"name": "Knife", "components": [{"type": "Probe", "count": 1}, {"type": "Probe", "count": 2}],
                                      "children": [{"name": "Blade", "components": [{"type": "Probe", "label": "steel"}]}]})");
    // Index 1 is the second Probe, since counting starts at 0. The Blade entry needs no index
    // because Blade has a single Probe. "Target" is an object of the scene, so an override can
    // point outside the template.
    Write("scenes/Shop.json", R"({"objects": [
        {"template": "templates/Knife.json", "overrides": [
            {"component": "Probe", "index": 1, "fields": {"count": 5, "other": "Target"}},
            {"path": "Blade", "component": "Probe", "fields": {"label": "gold", "enabled": false}}]},
        {"name": "Target"}
    ]})");
    Install({"Shop"});
    ASSERT_TRUE(runtime().LoadSceneNow("Shop")) << ProblemTexts();
    const auto probes = Find("Knife")->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    // The first Probe keeps its 1, which shows that the index kept the two components of one type
    // apart.
    EXPECT_EQ(probes[0]->count, 1);
    EXPECT_EQ(probes[1]->count, 5);
    EXPECT_EQ(probes[1]->other.Get(), Find("Target"));
    const Probe* blade = Find("Blade")->GetComponent<Probe>();
    EXPECT_EQ(blade->label, "gold");
    EXPECT_FALSE(blade->enabled());
    // The template itself keeps its own values.
    GameObject* knife = library().LoadTemplate("templates/Knife.json");
    // Changing the shared template instead of the copy would give 5 here, and later instances
    // would start from the wrong value.
    EXPECT_EQ(knife->GetComponents<Probe>()[1]->count, 2);
    EXPECT_EQ(knife->transform().Find("Blade")->gameObject().GetComponent<Probe>()->label, "steel");

    // Three separate mistakes: a child that doesn't exist, index 2 where the two Probes have 0 and
    // 1, and a misspelt field name.
    Write("scenes/Bad.json", R"({"objects": [{"template": "templates/Knife.json", "overrides": [
        {"path": "Handle", "component": "Probe", "fields": {}},
        {"component": "Probe", "index": 2, "fields": {}},
        {"path": "Blade", "component": "Probe", "fields": {"lable": "x"}}]}]})");
    // The text below is compared in full, so problems left from earlier loads would break it.
    library().ClearProblems();
    EXPECT_FALSE(library().LoadSceneTemplate("Bad"));
    // All three problems are reported in the order of the overrides, so loading doesn't stop at
    // the first. The last one names the child, Knife/Blade, because its path did resolve.
    EXPECT_EQ(ProblemTexts(),
              "scenes/Bad.json: Knife: overrides[0].path: the instance has no object at 'Handle'\n"
              "scenes/Bad.json: Knife: overrides[1]: 'Knife' has no Probe number 2\n"
              "scenes/Bad.json: Knife/Blade: Probe.lable: Probe has no field 'lable'\n");
}

// No code starts anything here: the animator plays its first state, Peel, and the tween runs by
// itself once the scene is loaded.
TEST_F(ContentTest, AnAnimatorAndATweenAnimationFromContentPlayTheirClipsAndBindings) {
    // A key lists the time and then the three coordinates, so Layer moves from y 0 to y -1 in half
    // a second. The event sits at the very end of the clip, where it must still fire.
    Write("animations/peel.anim.json", R"({"length": 0.5, "curves": [{"path": "Layer", "property": "position",
        "keys": [[0, 0, 0, 0], [0.5, 0, -1, 0]]}], "events": [{"time": 0.5, "function": "Give", "argument": 7}]})");
    Write("scenes/Peel.json", R"({"objects": [
        {"name": "Soap", "components": [
            {"type": "Animator", "states": [{"name": "Peel", "clip": "animations/peel.anim.json"},
                                            {"name": "Wobble", "clip": {"length": 1, "loop": true}, "speed": 2}]},
            {"type": "Probe"}],
         "children": [{"name": "Layer"}]},
        {"name": "Panel", "components": [
            {"type": "TweenAnimation", "animationType": "LocalMove", "endValue": [0, 3, 0], "duration": 0.2,
             "ease": "Linear", "onComplete": [{"target": "Soap", "component": "Probe", "method": "Ping"}]}]}
    ]})");
    Install({"Peel"});
    ASSERT_TRUE(runtime().LoadSceneNow("Peel")) << ProblemTexts();
    // Five frames just reach the end of the 0.5 s clip. The 0.2 s tween is over well before, and
    // its callback must have run only once.
    harness_.Step(5);  // 0.5 s in frames of 0.1 s
    const Probe* soap = Find("Soap")->GetComponent<Probe>();
    EXPECT_EQ(soap->given, 7);
    EXPECT_EQ(soap->pings, 1);
    EXPECT_NEAR(Find("Layer")->transform().localPosition().y, -1.0f, 1e-5f);
    EXPECT_NEAR(Find("Panel")->transform().localPosition().y, 3.0f, 1e-5f);
    const auto* animator = Find("Soap")->GetComponent<Animator>();
    ASSERT_EQ(animator->states.size(), 2u);
    // The second state defines its clip in place instead of naming a file.
    EXPECT_TRUE(animator->states[1].clip->loop);
    EXPECT_FLOAT_EQ(animator->states[1].speed, 2.0f);
}

TEST_F(ContentTest, InterfaceObjectsTakeTheirRectanglesSpritesTextsAndClicksFromContent) {
    // A white picture of 2 by 2 pixels, with four bytes for each pixel.
    const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255};
    WriteBytes("sprites/button.png", PngBytes(2, 2, pixels));
    // The Image entry has the key "type" twice. The later one wins, so the loader looks for a
    // component called "Filled" and the scene fails to load.
    Write("scenes/Menu.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}],
       "children": [
         {"name": "Play", "rectTransform": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 300],
                                            "sizeDelta": [400, 120]},
          "components": [{"type": "Image", "sprite": "sprites/button.png", "type": "Filled", "fillAmount": 0.5}]},
         {"name": "Label", "rectTransform": {},
          "components": [{"type": "Text", "text": "Play", "fontSize": 60, "alignment": "MiddleCenter"}]}]},
      {"name": "Menu", "components": [{"type": "Probe"},
        {"type": "Button", "targetGraphic": "Canvas/Play",
         "onClick": [{"target": "Menu", "component": "Probe", "method": "Say", "argument": "play"}]}]}
    ]})");
    std::string text;
    {
        std::ifstream in(dir() / "scenes/Menu.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // This must match the scene text above to the letter, spaces included. If it isn't found,
    // replace throws std::out_of_range.
    const std::string wrong = R"("type": "Filled", "fillAmount": 0.5)";
    text.replace(text.find(wrong), wrong.size(), R"("fields": {"type": "Filled", "fillAmount": 0.5})");
    Write("scenes/Menu2.json", text);
    Install({"Menu", "Menu2"});
    ASSERT_FALSE(runtime().LoadSceneNow("Menu"));
    // "type" names the component: an Image's own "type" field goes under "fields".
    EXPECT_NE(
        ProblemTexts().find("scenes/Menu.json: Canvas/Play: components[0]: unknown component type 'Filled'"),
        std::string::npos)
        << ProblemTexts();
    // Drops the expected error of the first scene, so a failure of the second prints only its own
    // problems.
    library().ClearProblems();
    ASSERT_TRUE(runtime().LoadSceneNow("Menu2")) << ProblemTexts();
    GameObject* play = FindAny(runtime(), "Play");
    ASSERT_TRUE(play);
    const auto* rect = play->GetComponent<RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 300));
    EXPECT_EQ(rect->sizeDelta, Vector2(400, 120));
    const auto* image = play->GetComponent<Image>();
    ASSERT_TRUE(image && image->sprite);
    // The content names just the picture, and the sprite then covers all of it.
    EXPECT_EQ(image->sprite->rect, (Rect{0, 0, 2, 2}));
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    const auto* label = FindAny(runtime(), "Label")->GetComponent<Text>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Play");
    EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
    auto* button = Find("Menu")->GetComponent<Button>();
    ASSERT_TRUE(button);
    // The path names an object, and the reference takes the graphic on it, here the Image.
    EXPECT_EQ(button->targetGraphic.Get(), image);
    // Runs the calls bound in the content directly, without a simulated click, so this checks the
    // binding and not the button's input handling.
    InvokeAll(button->onClick.persistentCalls);
    EXPECT_EQ(Find("Menu")->GetComponent<Probe>()->heard, "play");
}

// A variant starts from another template and adds a name, overrides and children. It is a template
// in its own right, to be instantiated like any other.
TEST_F(ContentTest, ATemplateMayBeAVariantOfAnother) {
    Write("templates/Knife.json",
          R"({"name": "Knife", "components": [{"type": "Probe", "label": "steel", "other": "Knife/Tip"}],
                                      "children": [{"name": "Tip"}]})");
    Write("templates/GoldKnife.json", R"({"template": "templates/Knife.json", "name": "Gold Knife",
        "overrides": [{"component": "Probe", "fields": {"label": "gold"}}], "children": [{"name": "Shine"}]})");
    GameObject* gold = library().LoadTemplate("templates/GoldKnife.json");
    ASSERT_TRUE(gold) << ProblemTexts();
    EXPECT_TRUE(gold->isTemplate());
    GameObject* copy = Instantiate(*gold);
    EXPECT_EQ(copy->name(), "Gold Knife");
    const Probe* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->label, "gold");
    // The base wrote this as "Knife/Tip". It still leads to the copy's Tip, though the root is now
    // called Gold Knife.
    EXPECT_EQ(probe->other.Get(), &copy->transform().Find("Tip")->gameObject());
    EXPECT_TRUE(copy->transform().Find("Shine"));
    // The variant works on its own copy, so the base keeps its label.
    EXPECT_EQ(library().LoadTemplate("templates/Knife.json")->GetComponent<Probe>()->label, "steel");
}
