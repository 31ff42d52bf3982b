/*
 * Feeds deliberately broken scenes, templates, build lists and animation clips to the content
 * library and pins down the text of the problems it reports. Most tests write JSON with Write,
 * call Install with the scene names, load through the runtime, then read what the library gathered
 * in problems(). A table of cases drives one parameterized test for scenes, while the tests after
 * it cover nesting depth, a refused change of scene, several problems in one file, template
 * cycles, the build list and clips. Files have to be written before the load that reads them, and
 * refused loads must leave no objects of theirs in the runtime. Since messages are compared as
 * text, rewording one in the loader means changing the strings here too.
 */
#include "ContentFixture.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;
using engine::test::ContentTest;

namespace {

// One row of the table below. A problem's text reads as file, path of the object, field, then
// message, parted by colons: with "names": ["a", 3] on object A the row expects "scenes/Case.json:
// A: Probe.names[1]: expected a text, got the number 3". An object inside another is named by its
// path, as in "A/B". Problems found while the JSON itself is being read have no object path, as
// the malformed JSON and 1e999 rows show.
struct BadCase {
    // Serves both as the printed value and as the source of the test's name, where everything but
    // letters and digits is dropped. Two rows must therefore still differ after that: "bad colour"
    // and "bad-colour" would collide.
    const char* what;
    // Should hold a single fault, because the test demands exactly one problem. The text is
    // written as scenes/Case.json whatever the row, which is why the expected texts begin with
    // that name.
    const char* scene;     // the scene file's text
    const char* expected;  // the problem's whole text, or the start of it
};

// Test names show the case, not its bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

// Every kind of bad content, each in a scene of its own.
const BadCase kBadCases[] = {
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "scenes/Case.json: A: components[0]: unknown component type 'Nope'"},
    {"component without a type", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
     "scenes/Case.json: A: components[0]: a component needs its type name in \"type\""},
    {"Transform as a component", R"({"objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
     "scenes/Case.json: A: components[0]: every object has its Transform"},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cont": 1}]}]})",
     "scenes/Case.json: A: Probe.cont: Probe has no field 'cont'"},
    {"text for a number",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": "fast"}]}]})",
     "scenes/Case.json: A: Probe.speed: expected a number, got the text \"fast\""},
    {"fraction for a whole number",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
     "scenes/Case.json: A: Probe.count: expected a whole number, got the number 1.5"},
    {"short vector", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": [1, 2]}]}]})",
     "scenes/Case.json: A: Probe.offset: expected [x, y, z], got a list of 2"},
    {"bad list element",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "names": ["a", 3]}]}]})",
     "scenes/Case.json: A: Probe.names[1]: expected a text, got the number 3"},
    {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "tint": "#12"}]}]})",
     "scenes/Case.json: A: Probe.tint: expected [x, y, z, w] or a colour"},
    {"reference to nothing",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "A/Ghost"}]}]})",
     "scenes/Case.json: A: Probe.other: the reference 'A/Ghost' resolves to nothing in this file"},
    {"ambiguous reference",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B/C"}]},
                     {"name": "B", "children": [{"name": "C"}]}, {"name": "B", "children": [{"name": "C"}]}]})",
     "scenes/Case.json: A: Probe.other: the reference 'B/C' is ambiguous: 2 objects have that path"},
    {"reference to an object without the component",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]}, {"name": "B"}]})",
     "scenes/Case.json: A: Probe.peer: the reference 'B': 'B' has no component of the type this field holds"},
    {"null inside a list of references",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "items": [null]}]}]})",
     "scenes/Case.json: A: Probe.items[0]: a list of references cannot hold null"},
    {"missing template",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": {"template": "templates/None.json"}}]}]})",
     "scenes/Case.json: A: Probe.prefab: missing template 'templates/None.json'"},
    {"missing nested template", R"({"objects": [{"template": "templates/None.json", "name": "T"}]})",
     "scenes/Case.json: T: template: missing template 'templates/None.json'"},
    {"missing asset",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mesh": "meshes/none.gltf"}]}]})",
     "scenes/Case.json: A: Probe.mesh: missing asset 'meshes/none.gltf'"},
    {"asset of the wrong kind",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mesh": "build.json"}]}]})",
     "scenes/Case.json: A: Probe.mesh: asset 'build.json': is not a mesh"},
    {"asset path leaving the content",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mesh": "../x.gltf"}]}]})",
     "scenes/Case.json: A: Probe.mesh: missing asset '../x.gltf'"},
    {"binding to a missing method",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [{"target": "A", "method": "Jump"}]}]}]})",
     "scenes/Case.json: A: Probe.onClick[0]: the reference 'A': 'A' has no component with a callable method "
     "'Jump'"},
    {"binding with the wrong argument",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [{"target": "A", "method": "Give", "argument": "x"}]}]}]})",
     "scenes/Case.json: A: Probe.onClick[0]: the reference 'A': Probe.Give takes a whole number, the binding "
     "gives a text"},
    {"binding to a component the target lacks",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [{"target": "B", "component": "Probe", "method": "Ping"}]}]}, {"name": "B"}]})",
     "scenes/Case.json: A: Probe.onClick[0]: the reference 'B': 'B' has no Probe"},
    {"binding without a target",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onClick": [{"method": "Ping"}]}]}]})",
     "scenes/Case.json: A: Probe.onClick[0]: a binding needs its target object in \"target\""},
    {"unknown emitter shape",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "shape": "Disc"}]}]})",
     "scenes/Case.json: A: ParticleSystem.shape: expected one of Cone, Sphere, Box for emitter shape, got "
     "the text \"Disc\""},
    {"emitter shape as a number",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "shape": 2}]}]})",
     "scenes/Case.json: A: ParticleSystem.shape: expected one of Cone, Sphere, Box for emitter shape, got "
     "the number 2"},
    {"negative burst count",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": [{"count": 5}, {"time": 1, "count": -5}]}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts[1].count: expected a whole number, 0 or more, got the "
     "number -5"},
    {"burst count as a text",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": [{"count": "many"}]}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts[0].count: expected a whole number, got the text \"many\""},
    {"burst repeating without a pause",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": [{"cycles": 0, "interval": 0}]}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts[0].interval: expected a number above 0, got the number 0"},
    {"unknown burst setting",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": [{"cout": 5}]}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts[0].cout: particle burst has no field 'cout'"},
    {"burst that is not an object",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": [30]}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts[0]: expected an object (particle burst), got the number 30"},
    {"bursts that are not a list",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "bursts": {"count": 30}}]}]})",
     "scenes/Case.json: A: ParticleSystem.bursts: expected a list, got an object"},
    {"negative particle limit",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "maxParticles": -1}]}]})",
     "scenes/Case.json: A: ParticleSystem.maxParticles: expected a whole number from 0 to 100000, got the "
     "number -1"},
    {"a billion particles",
     R"({"objects": [{"name": "A", "components": [{"type": "ParticleSystem", "maxParticles": 1000000000}]}]})",
     "scenes/Case.json: A: ParticleSystem.maxParticles: expected a whole number from 0 to 100000, got the "
     "number 1000000000"},
    {"unknown object setting", R"({"objects": [{"name": "A", "colour": 3}]})",
     "scenes/Case.json: A: colour: an object has no setting 'colour'"},
    {"bad transform",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "transform": {"position": [0, "1", 0]}}]}]})",
     "scenes/Case.json: A/B: transform.position: expected [x, y, z], got a list of 3"},
    {"active as a text", R"({"objects": [{"name": "A", "active": "yes"}]})",
     "scenes/Case.json: A: active: expected true or false, got the text \"yes\""},
    {"field of view beyond a float",
     R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": 1e39}]}]})",
     "scenes/Case.json: A: Camera.fieldOfView: the number 1e+39 is beyond the range of a float"},
    {"field of view beyond a double",
     R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": 1e999}]}]})",
     "scenes/Case.json: fieldOfView: the number 1e999 is beyond the range of a double"},
    {"box size beyond a float",
     R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1e39, 1, 1]}]}]})",
     "scenes/Case.json: A: BoxCollider.size: the number 1e+39 is beyond the range of a float"},
    {"field of view past a half turn",
     R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": 180}]}]})",
     "scenes/Case.json: A: Camera.fieldOfView: expected a number above 0 and below 180, got the number 180"},
    {"absurd scale", R"({"objects": [{"name": "A", "transform": {"scale": [1, -1e30, 1]}}]})",
     "scenes/Case.json: A: transform.scale: expected a scale from -10000 to 10000 on each axis, got "
     "[1,-1e+30,1]"},
    {"absurd position", R"({"objects": [{"name": "A", "transform": {"position": [0, 0, 1e9]}}]})",
     "scenes/Case.json: A: transform.position: expected a position within 100000 of the origin on each axis"},
    {"absurd box size",
     R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1e30, 1, 1]}]}]})",
     "scenes/Case.json: A: BoxCollider.size: expected a size from 0 to 100000 on each axis, got [1e+30,1,1]"},
    {"box size below zero",
     R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1, -1, 1]}]}]})",
     "scenes/Case.json: A: BoxCollider.size: expected a size from 0 to 100000 on each axis, got [1,-1,1]"},
    {"far box centre",
     R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "center": [0, 0, -2e5]}]}]})",
     "scenes/Case.json: A: BoxCollider.center: expected a centre within 100000 of the object on each axis, "
     "got [0,0,-200000.0]"},
    {"weightless body", R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "mass": 0}]}]})",
     "scenes/Case.json: A: Rigidbody.mass: expected a number above 0, got the number 0"},
    {"absurd velocity",
     R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "velocity": [0, 1e9, 0]}]}]})",
     "scenes/Case.json: A: Rigidbody.velocity: expected a velocity from -100000 to 100000 on each axis, got "
     "[0,1000000000.0,0]"},
    {"silent pitch", R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "pitch": 0}]}]})",
     "scenes/Case.json: A: AudioSource.pitch: expected a number above 0, got the number 0"},
    // Assets written in place of their path report at the path of their own fields.
    {"bad colour of a material written in place",
     R"({"objects": [{"name": "A", "components": [{"type": "Probe", "material": {"_Color": [1, 2]}}]}]})",
     "scenes/Case.json: A: Probe.material._Color: expected [r, g, b, a] or \"#rrggbb\", got a list of 2"},
    {"short key of a clip written in place",
     R"({"objects": [{"name": "A", "components": [{"type": "Animator", "states": [{"name": "S", "clip": {"curves": [{"property": "position", "keys": [[0, 1, 2, 3], [1, 2]]}]}}]}]}]})",
     "scenes/Case.json: A: Animator.states[0].clip.curves[0].keys[1]: expected [time, x, y, z], got a list "
     "of 2"},
    {"missing picture of a sprite written in place",
     R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": {"texture": "textures/none.png"}}]}]})",
     "scenes/Case.json: A: Image.sprite.texture: missing asset 'textures/none.png'"},
    {"malformed JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
     "scenes/Case.json: malformed JSON at line 2, column 16"},
    {"not a scene", R"({"things": []})",
     "scenes/Case.json: objects: a scene file is {\"objects\": [object, ...]}"},
};

// Joins the content fixture with a BadCase parameter. GoogleTest builds a new fixture object for
// each row, so a row does not depend on the rows run before it.
class BadContent : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

}  // namespace

// Runs once for each row of kBadCases. It checks the refusal from three sides: the return value
// and the empty runtime, the list of problems, and the log.
TEST_P(BadContent, StopsTheLoadWithOneClearErrorNamingFileObjectAndField) {
    const BadCase& c = GetParam();
    Write("scenes/Case.json", c.scene);
    Install({"Case"});
    // Must exist before the load, since the error counted at the end is logged while the scene is
    // being refused.
    LogCapture log;
    EXPECT_FALSE(runtime().LoadSceneNow("Case"));
    // No scene was loaded before this one, so an object found here could only be a leftover of the
    // broken scene, for instance A built before its bad component was reached.
    EXPECT_TRUE(runtime().Objects().empty()) << "a broken scene must create nothing";
    // One fault has to give one problem, without follow-on errors from the same field. This is an
    // ASSERT because the next line reads problems()[0], which would be out of bounds on an empty
    // list.
    ASSERT_EQ(library().problems().size(), 1u) << ProblemTexts();
    // rfind with position 0 can match only at the very start, so it returns 0 for a prefix and
    // npos otherwise. That lets a row stop early: the malformed JSON row ends at "column 16" and
    // accepts whatever explanation follows it.
    EXPECT_EQ(library().problems()[0].Text().rfind(c.expected, 0), 0u) << ProblemTexts();
    // Exactly one, so a problem that is logged twice fails the test just as one that is not logged
    // at all.
    EXPECT_EQ(log.Count(LogLevel::Error, c.expected), 1);
}

// Each row becomes a test of its own that can be run by name. "short vector", for example, runs as
// EveryKind/BadContent.StopsTheLoadWithOneClearErrorNamingFileObjectAndField/shortvector.
INSTANTIATE_TEST_SUITE_P(EveryKind, BadContent, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in a
                             // parameter name, and wants it non-empty and unique within the suite,
                             // so the spaces and hyphens of the description cannot stay.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // The cast matters where char is signed: passing a negative value
                                 // other than EOF to isalnum is undefined behaviour.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// About 20,000 levels of children used to overflow the stack while the scene was built.
TEST_F(ContentTest, ChildrenNestedTooDeepAreRefusedWithoutRunningOutOfStack) {
    // Far beyond the limit of 64 levels, so a loader that recursed to the bottom before checking
    // the depth would be caught here.
    constexpr int kLevels = 20000;
    std::string scene = R"({"objects": [)";
    // Every pass opens one object and its children list, and the second loop closes both with
    // "]}". The two loops must run equally often: with unbalanced brackets the scene would be
    // refused as malformed JSON and the depth check would not be reached.
    for (int i = 0; i < kLevels; ++i) scene += R"({"name": "N", "children": [)";
    scene += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < kLevels; ++i) scene += "]}";
    scene += "]}";
    Write("scenes/Deep.json", scene);
    // A template nested in a template counts its depth from where it is used.
    std::string deepTemplate = R"({"name": "T")";
    // Collects the closing brackets while the template grows, one "}]" for each level opened.
    std::string close;
    // The comma operator makes both appends part of the loop body. Each pass leaves its object
    // open after the name, so the next "children" lands inside it. The root and 40 nested objects
    // give 41 levels, which is under the limit of 64 when the template stands alone.
    for (int i = 0; i < 40; ++i) deepTemplate += R"(, "children": [{"name": "T")", close += "}]";
    // The 40 "}]" pairs close the nested objects and their lists, and the last "}" closes the
    // root.
    Write("templates/Deep.json", deepTemplate + close + "}");
    std::string shallowScene = R"({"objects": [)";
    // Thirty levels of S put the template's root at level 31, so its deepest object lies at 30 +
    // 41 = 71. Neither the scene nor the template passes 64 by itself; only the sum does, which is
    // what this scene is there to show.
    for (int i = 0; i < 30; ++i) shallowScene += R"({"name": "S", "children": [)";
    shallowScene += R"({"template": "templates/Deep.json"})";
    for (int i = 0; i < 30; ++i) shallowScene += "]}";
    Write("scenes/Stacked.json", shallowScene + "]}");
    Install({"Deep", "Stacked"});

    EXPECT_FALSE(runtime().LoadSceneNow("Deep"));
    EXPECT_FALSE(runtime().LoadSceneNow("Stacked"));
    EXPECT_TRUE(runtime().Objects().empty());
    // One problem for each of the two scenes. The thousands of levels below the limit in Deep must
    // not each add their own.
    ASSERT_EQ(library().problems().size(), 2u) << ProblemTexts();
    for (const ContentProblem& p : library().problems()) {
        // Field and message are compared separately here, without the file and object path that
        // Text() puts in front, so the same check fits both scenes.
        EXPECT_EQ(p.field, "children");
        EXPECT_EQ(p.message, "objects nest more than 64 levels deep");
    }
}

// Covers the change of scene during play, where a scene is already running and the refusal must
// leave it untouched.
TEST_F(ContentTest, ABrokenSceneIsRefusedAndThePlayerStaysInTheCurrentOne) {
    Write("scenes/Good.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Probe"}]}]})");
    Write("scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    Install({"Good", "Broken"});
    ASSERT_TRUE(runtime().LoadSceneNow("Good")) << ProblemTexts();
    // Starts after Good has loaded, so the count below covers only the attempt to load Broken.
    LogCapture log;
    runtime().LoadScene("Broken");
    // LoadScene is only a request here, and the outcome is looked at after a step of the harness.
    // LoadSceneNow, in contrast, gives its answer as its return value.
    harness_.Step();
    // This is the runtime's summary line for the whole scene, separate from the text of the single
    // problem about 'Nope'.
    EXPECT_EQ(log.Count(LogLevel::Error, "The scene 'Broken' has problems and was not loaded"), 1);
    EXPECT_EQ(runtime().ActiveScene().name, "Good");
    GameObject* menu = Find("Menu");
    // ASSERT rather than EXPECT, because the next line dereferences menu.
    ASSERT_TRUE(menu) << "the current scene must survive a refused load";
    EXPECT_TRUE(menu->GetComponent<engine::test::Probe>()->awoken);
    // Object A is valid apart from its component, so finding it would mean that part of the
    // refused scene had slipped into the running one.
    EXPECT_FALSE(Find("A"));
    // A later good load still works.
    EXPECT_TRUE(runtime().LoadSceneNow("Good"));
}

TEST_F(ContentTest, EveryProblemOfAFileIsListedNotOnlyTheFirst) {
    Write(
        "scenes/Case.json",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "x", "speed": "y"}, {"type": "Nope"}]}]})");
    Install({"Case"});
    EXPECT_FALSE(runtime().LoadSceneNow("Case"));
    // The three are Probe.count, Probe.speed and the unknown type in components[1]. Reading has to
    // go on after a bad field to the next field, and after a bad component to the next component.
    EXPECT_EQ(library().problems().size(), 3u) << ProblemTexts();
}

// The reader cannot hold the number, so the file that holds it is named, not the scene that uses it.
TEST_F(ContentTest, ANumberBeyondADoubleInATemplateIsBlamedOnTheTemplate) {
    // -1E+400 is well-formed JSON, but a double ends near 1.8e308. The message repeats the number
    // as the file spells it, and names the bare key "position" without "transform." or an object
    // path, as the failure comes before any object is known.
    Write("templates/T.json", R"({"name": "T", "transform": {"position": [0, -1E+400, 0]}})");
    Write("scenes/Case.json", R"({"objects": [{"template": "templates/T.json"}]})");
    Install({"Case"});
    EXPECT_FALSE(runtime().LoadSceneNow("Case"));
    // Only the first problem is pinned down, so the scene that uses the template may add problems
    // of its own after it.
    ASSERT_FALSE(library().problems().empty());
    EXPECT_EQ(library().problems()[0].Text(),
              "templates/T.json: position: the number -1E+400 is beyond the range of a double")
        << ProblemTexts();
}

// A nests B as a child and B nests A, so building either would take endless copies. LoadTemplate
// is called directly, with no scene or Install involved.
TEST_F(ContentTest, ATemplateThatContainsItselfIsRefusedWithoutRecursingForEver) {
    Write("templates/A.json", R"({"name": "A", "children": [{"template": "templates/B.json"}]})");
    Write("templates/B.json", R"({"name": "B", "children": [{"template": "templates/A.json"}]})");
    EXPECT_FALSE(library().LoadTemplate("templates/A.json"));
    // The chain in the message starts and ends with B, although the load began at A. Searching for
    // the text anywhere leaves the part before "contains itself" open.
    EXPECT_NE(ProblemTexts().find("contains itself (templates/B.json > templates/A.json > templates/B.json)"),
              std::string::npos)
        << ProblemTexts();
}

// A prefab field refers to a template instead of nesting it as a child, so cycles through such
// fields are legal: A points to B, and B points to A and to itself. A check for cycles must tell
// these two uses apart.
TEST_F(ContentTest, TemplatesMayReferToEachOtherAndToThemselves) {
    Write("templates/A.json",
          R"({"name": "A", "components": [{"type": "Probe", "prefab": {"template": "templates/B.json"}}]})");
    Write("templates/B.json",
          R"({"name": "B", "components": [{"type": "Probe", "prefab": {"template": "templates/A.json"}},
                                                              {"type": "Probe", "prefab": {"template": "templates/B.json"}}]})");
    GameObject* a = library().LoadTemplate("templates/A.json");
    ASSERT_TRUE(a) << ProblemTexts();
    // B has already been reached through A's prefab. The pointer comparisons below hold only if
    // this call returns that same object and not a second copy.
    GameObject* b = library().LoadTemplate("templates/B.json");
    EXPECT_EQ(a->GetComponent<test::Probe>()->prefab.Get(), b);
    // B has two Probes, and GetComponents must give them in the order of the file: the first
    // refers to A, the second to B.
    EXPECT_EQ(b->GetComponents<test::Probe>()[0]->prefab.Get(), a);
    EXPECT_EQ(b->GetComponents<test::Probe>()[1]->prefab.Get(), b);
}

// Checks the build list by itself through ReadBuildList, then the case where build.json does not
// exist.
TEST_F(ContentTest, BuildListProblems) {
    struct Case {
        const char* text;
        // Compared as a prefix, like the expected text of the scene cases; the last row stops
        // right after {"scenes" for that reason.
        const char* expected;
    };
    const Case cases[] = {
        {R"({"scenes": []})", "build.json: scenes: the build list is empty"},
        {R"({"scenes": ["A", "A"]})", "build.json: scenes[1]: the scene 'A' is listed twice"},
        {R"({"scenes": ["A", 2]})", "build.json: scenes[1]: expected a scene name, got the number 2"},
        {R"(["A"])", "build.json: scenes: expected {\"scenes\""},
    };
    for (const Case& c : cases) {
        // A new library for each row, so problems()[0] belongs to this row and the fixture's own
        // library stays without problems until the check after the loop.
        ContentLibrary fresh;
        fresh.SetLogProblems(false);
        fresh.Configure(dir());
        Write("build.json", c.text);
        std::vector<std::string> scenes;
        EXPECT_FALSE(fresh.ReadBuildList(scenes)) << c.text;
        ASSERT_FALSE(fresh.problems().empty()) << c.text;
        EXPECT_EQ(fresh.problems()[0].Text().rfind(c.expected, 0), 0u) << fresh.problems()[0].Text();
    }
    // The loop leaves its last build.json behind, which has to go before the missing file can be
    // tested.
    std::filesystem::remove(dir() / "build.json");
    EXPECT_FALSE(library().Install(runtime()));
    // The whole text is compared, so this also shows that no other problem was recorded.
    // ProblemTexts ends a problem with a line break, hence the \n.
    EXPECT_EQ(ProblemTexts(), "build.json: missing file\n");
}

namespace {
// A component whose unique_ptr member deletes the implicit copy constructor. It can be registered
// like other types, but content may not use it.
class Unique : public Component {
public:
    std::unique_ptr<int> owned;
};
}  // namespace

TEST_F(ContentTest, AComponentTypeThatCannotBeCopiedIsRefused) {
    // Has to come before the load. Without it the scene would fail with "unknown component type",
    // and the check for copying would not be reached.
    TypeRegistry::Get().Register<Unique>("Unique");
    Write("scenes/Case.json", R"({"objects": [{"name": "A", "components": [{"type": "Unique"}]}]})");
    Install({"Case"});
    EXPECT_FALSE(runtime().LoadSceneNow("Case"));
    EXPECT_EQ(
        ProblemTexts(),
        "scenes/Case.json: A: components[0]: Unique cannot be copied, so it cannot be set in content\n");
}

TEST_F(ContentTest, BrokenAnimationClipsSayWhatIsWrong) {
    // Each problem names the field inside the clip, then what is wrong with it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"curves": [{"property": 3, "keys": [[0, 1, 2, 3]]}]})",
         "curves[0].property: expected position, rotation, scale, active or blendShape, got the number 3"},
        {R"({"curves": [{"keys": [[0, 1, 2, 3]]}]})",
         "curves[0].property: expected position, rotation, scale, active or blendShape, got nothing"},
        {R"({"curves": [{"property": "position", "keys": [[0, 1]]}]})",
         "curves[0].keys[0]: expected [time, x, y, z], got a list of 2"},
        {R"({"curves": [{"property": "active", "keys": [[1, true], [0, false]]}]})",
         "curves[0].keys[1]: earlier than the key before it"},
        {R"({"curves": [{"property": "blendShape", "keys": [[0, 1]]}]})",
         "curves[0].blendShape: expected the blend shape's name or index, got nothing"},
        {R"({"curves": [{"property": "scale"}]})",
         "curves[0].keys: expected a list of one key or more, got nothing"},
        {R"({"curves": [{"path": 1, "property": "scale", "keys": [[0, 1, 1, 1]]}]})",
         "curves[0].path: expected a text, got the number 1"},
        {R"({"curves": {"property": "scale"}})", "curves: expected a list, got an object"},
        {R"({"curves": [{"property": "scale", "keys": [[0, 1, 1, 1]]}, 4]})",
         "curves[1]: expected an object (animation curve), got the number 4"},
        {R"({"events": [{"time": 1}]})",
         "events[0].function: expected the name of the method it calls, got nothing"},
        {R"({"events": [{"time": -1, "function": "A"}]})",
         "events[0].time: expected a number of seconds, 0 or more, got the number -1"},
        {R"({"events": [{"time": 1, "function": "A", "argument": [1]}]})",
         "events[0].argument: an argument must be a number, a text or true/false, got a list of 1"},
        {R"({"length": 0.5, "events": [{"time": 1, "function": "A"}]})",
         "length: shorter than the clip's last key or event"},
        {R"({"loop": "yes"})", "loop: expected true or false, got the text \"yes\""},
        {R"({"lenght": 1})", "lenght: an animation clip has no setting 'lenght'"},
        {R"([1])", "expected an object (animation clip), got a list of 1"},
    };
    for (const auto& [text, expected] : cases) {
        // Each round overwrites the same path, so the file on disk is the one for the current row.
        Write("animations/bad.anim.json", text);
        // A new library each round, because the path stays the same: nothing kept from the clip of
        // an earlier row can answer for this one.
        ContentLibrary fresh;
        fresh.Configure(dir());
        std::string error;
        // Here the failure comes back through the error string, and the tests do not look at
        // problems().
        EXPECT_FALSE(fresh.assets().Load<AnimationClip>("animations/bad.anim.json", error)) << text;
        // An exact comparison, unlike the prefix checks above. The text is the asset's path
        // followed by the field inside the clip; for the row [1], where the clip as a whole is
        // wrong, the message follows the asset's path directly, with no field between.
        EXPECT_EQ(error, std::string("asset 'animations/bad.anim.json': ") + expected) << text;
    }
}
