/*
 * Checks when objects and components wake, run, get copied and go away, by stepping frames through
 * the harness and comparing what happened with what should have. Recorder components append to the
 * global gCalls, which the fixture empties before each test, so the order of its entries is the
 * order of the calls. Destroy and SceneManager::LoadScene take effect at the end of a frame, so
 * their outcome is checked after a Step, while LoadSceneNow switches at once. Ref variables tell
 * whether an object still exists, which a raw pointer cannot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "testkit/Harness.h"

using namespace engine;

namespace {

// Global because components made inside scene functions have no route back to the fixture. It
// outlives each test, so entries from one test would show up in the next without the clear in
// SetUp.
std::vector<std::string> gCalls;

// Records every lifecycle step it receives, tagged with its object's name.
class Recorder : public Component {
public:
    void Awake() override { gCalls.push_back(name() + ".Awake"); }
    void OnEnable() override { gCalls.push_back(name() + ".OnEnable"); }
    void Start() override { gCalls.push_back(name() + ".Start"); }
    void Update() override {
        ++updates;
        gCalls.push_back(name() + ".Update");
    }
    void OnDisable() override { gCalls.push_back(name() + ".OnDisable"); }
    void OnDestroy() override { gCalls.push_back(name() + ".OnDestroy"); }
    // Counted apart from gCalls, so a test can clear the log or ignore its order and still know
    // how many frames the component ran.
    int updates = 0;
};

// Spawns a copy of a Recorder object during its first Update.
class Spawner : public Component {
public:
    void Update() override {
        // Without this guard each later Update would add another Recorder, and the exact call
        // lists of the test that uses this would no longer match.
        if (spawned) return;
        spawned = true;
        GameObject* o = CreateObject("Spawned");
        o->AddComponent<Recorder>();
        spawnFrame = Time::frameCount();
    }
    bool spawned = false;
    std::int64_t spawnFrame = 0;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    testkit::Harness h;

    // Gives the position of the first matching entry. A missing call records a failure but does
    // not stop the test, and the size returned then sorts after every real position, so callers
    // must not use the result as an index unchecked.
    std::size_t IndexOf(const std::string& call) {
        for (std::size_t i = 0; i < gCalls.size(); ++i) {
            if (gCalls[i] == call) return i;
        }
        ADD_FAILURE() << "no call " << call;
        return gCalls.size();
    }
};

TEST_F(LifecycleTest, SceneLoadAwakesEveryObjectBeforeAnyStart) {
    h.runtime().RegisterScene("Two", [] {
        CreateObject("A")->AddComponent<Recorder>();
        CreateObject("B")->AddComponent<Recorder>();
    });
    h.runtime().SetBuildList({"Two"});
    ASSERT_TRUE(h.runtime().LoadSceneNow("Two"));
    h.Step();
    // Awake and OnEnable come as a pair per object, in creation order, and not as all Awakes
    // followed by all OnEnables. Start and Update then each run over all objects before the next
    // stage begins.
    const std::vector<std::string> expected{"A.Awake", "A.OnEnable", "B.Awake",  "B.OnEnable",
                                            "A.Start", "B.Start",    "A.Update", "B.Update"};
    EXPECT_EQ(gCalls, expected);
}

TEST_F(LifecycleTest, ObjectInstantiatedDuringUpdateStartsNextFrame) {
    // Spawner itself records nothing, so each entry in gCalls comes from the object it spawns.
    auto* spawner = CreateObject("S")->AddComponent<Spawner>();
    h.Step();
    ASSERT_TRUE(spawner->spawned);
    // Awake and OnEnable at once, but no Start or Update in the frame it was made.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Spawned.Awake", "Spawned.OnEnable"}));
    h.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Spawned.Awake", "Spawned.OnEnable", "Spawned.Start",
                                                "Spawned.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationToAwake) {
    GameObject* o = CreateObject("Sleeper");
    // Must come before AddComponent: on an active object the component would awake at once and the
    // log would not stay empty.
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    h.Step(2);
    EXPECT_TRUE(gCalls.empty());
    o->SetActive(true);
    h.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable", "Sleeper.Start",
                                                "Sleeper.Update"}));
    o->SetActive(false);
    h.Step();
    // Still 1 from the single active frame: the Step after deactivation adds no update. OnDisable
    // being the last entry also shows that deactivating does not destroy.
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(gCalls.back(), "Sleeper.OnDisable");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = CreateObject("Parent");
    parent->AddComponent<Recorder>();
    GameObject* child = CreateObject("Child", &parent->transform());
    // Held as Ref because the checks after the second Step ask whether the objects are gone. The
    // raw parent pointer is used only up to that Step.
    Ref<Recorder> childRecorder = child->AddComponent<Recorder>();
    Ref<GameObject> parentRef = parent;
    h.Step();

    Destroy(parent);
    // Still reachable for the rest of the frame.
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRecorder);
    EXPECT_EQ(parent->transform().childCount(), 1);
    // Drops the calls of the first frame, which include a Parent.Update, so that the count of zero
    // below speaks only of the frame after Destroy.
    gCalls.clear();
    h.Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRecorder) << "children go with their parent";
    EXPECT_EQ(IndexOf("Parent.OnDisable") < IndexOf("Parent.OnDestroy"), true);
    // A missing entry would already fail inside IndexOf; the comparison states the same demand for
    // the child, which was never passed to Destroy itself.
    EXPECT_NE(IndexOf("Child.OnDestroy"), gCalls.size());
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "Parent.Update"), 0)
        << "an object destroyed in a frame is not updated in the next";
}

TEST_F(LifecycleTest, DestroyingAChildLeavesTheParent) {
    GameObject* parent = CreateObject("Parent");
    GameObject* child = CreateObject("Child", &parent->transform());
    Ref<GameObject> childRef = child;
    h.Step();
    Destroy(child);
    h.Step();
    EXPECT_FALSE(childRef);
    // The parent must also drop its link to the child, not just outlive it.
    EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(LifecycleTest, ChildrenGivenToADestroyedObjectInTheSameFrameGoWithIt) {
    GameObject* parent = CreateObject("Parent");
    GameObject* moved = CreateObject("Moved");
    h.Step();
    // Only marks the parent. What goes with it is decided by the hierarchy at the end of the
    // frame, so children attached after this call, at any depth, are included.
    Destroy(parent);
    // Later in the same frame, before the object is gone: a new child and a moved one.
    Ref<GameObject> late = CreateObject("Late", &parent->transform());
    Ref<GameObject> grandchild = CreateObject("Grandchild", &late->transform());
    moved->transform().SetParent(&parent->transform());
    Ref<GameObject> movedRef = moved;
    h.Step();
    EXPECT_FALSE(late) << "a child left behind would point at its freed parent";
    EXPECT_FALSE(grandchild);
    EXPECT_FALSE(movedRef);
    // The lookup by name must forget the object too, not just the Ref handles.
    EXPECT_EQ(h.runtime().Find("Late"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjectsOnly) {
    h.runtime().RegisterScene("One", [] {
        GameObject* keeper = CreateObject("Keeper");
        keeper->AddComponent<Recorder>();
        DontDestroyOnLoad(keeper);
        CreateObject("Local")->AddComponent<Recorder>();
    });
    h.runtime().RegisterScene("Two", [] { CreateObject("Other"); });
    // Switches at once, so the objects can be looked up on the next line without a Step.
    ASSERT_TRUE(h.runtime().LoadSceneNow("One"));
    Ref<Recorder> keeper = h.runtime().Find("Keeper")->GetComponent<Recorder>();
    Ref<GameObject> local = h.runtime().Find("Local");
    h.Step();

    SceneManager::LoadScene("Two");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One") << "loads at the end of the frame";
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    // Read after the switch to Two, so the check measures one further frame and does not depend on
    // how many updates ran before or during the load.
    const int before = keeper->updates;
    h.Step();
    EXPECT_EQ(keeper->updates, before + 1) << "a persistent object keeps running";
}

// A browser streams the later scenes' files: a load waits for them while the current scene plays on,
// and the newest request is the one that happens.
TEST_F(LifecycleTest, SceneLoadWaitsAtTheGateUntilItsFilesAreThere) {
    std::vector<std::string> arrived;
    std::vector<std::string> asked;
    // Captures both lists by reference: pushing a name to arrived changes the gate's answer from
    // the next question on, and asked keeps every question in order.
    h.runtime().SetSceneGate([&](const std::string& name) {
        asked.push_back(name);
        return std::find(arrived.begin(), arrived.end(), name) != arrived.end();
    });
    h.runtime().RegisterScene("One", [] { CreateObject("Here")->AddComponent<Recorder>(); });
    h.runtime().RegisterScene("Two", [] {});
    h.runtime().RegisterScene("Three", [] {});
    ASSERT_TRUE(h.runtime().LoadSceneNow("One"));
    Ref<Recorder> here = h.runtime().Find("Here")->GetComponent<Recorder>();

    SceneManager::LoadScene("Two");
    h.Step();
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One");
    EXPECT_EQ(here->updates, 2) << "the current scene keeps running while the next one waits";
    SceneManager::LoadScene("Three");
    // The files of the replaced request arrive now, after Three was asked for. That must not bring
    // Two back.
    arrived.push_back("Two");
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One") << "the newer request replaced the waiting one";
    arrived.push_back("Three");
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Three");
    // One question per Step while a load is pending: Two in the first two frames, Three in the
    // third, where it is refused, and in the fourth, where it passes. One is absent because
    // LoadSceneNow does not ask the gate.
    EXPECT_EQ(asked, (std::vector<std::string>{"Two", "Two", "Three", "Three"}));
}

TEST_F(LifecycleTest, UnknownSceneIsAClearErrorAndKeepsTheCurrentScene) {
    h.runtime().RegisterScene("One", [] { CreateObject("Here"); });
    ASSERT_TRUE(h.runtime().LoadSceneNow("One"));
    SceneManager::LoadScene("Nowhere");
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "One");
    EXPECT_EQ(h.log().Count(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"), 1);
    // The error for an unknown index is expected straight from the call, with no Step in between.
    SceneManager::LoadScene(7);
    EXPECT_EQ(h.log().Count(LogLevel::Error, "build index 7"), 1);
}

TEST_F(LifecycleTest, BuildIndicesFollowTheBuildList) {
    // Indices count from 0, so 1 below means Menu. The list may name scenes that are registered
    // only afterwards.
    h.runtime().SetBuildList({"Boot", "Menu"});
    h.runtime().RegisterScene("Boot", [] {});
    h.runtime().RegisterScene("Menu", [] {});
    SceneManager::LoadScene(1);
    h.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

// The registered-instance pattern: the first live one takes the slot; a later one removes itself.
class Manager : public Component {
public:
    // A Ref and not a raw pointer, so that it reads as empty once its object is destroyed and the
    // next Manager can take the slot.
    static Ref<Manager> instance;
    void Awake() override {
        if (instance) {
            Destroy(&gameObject());
            // Destroy is deferred, so this object is still alive here. Without the return it would
            // overwrite the slot and mark itself persistent.
            return;
        }
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
};
Ref<Manager> Manager::instance;

TEST_F(LifecycleTest, SecondRegisteredInstanceDestroysItself) {
    // The static outlives any one test's runtime, so it is emptied at the start and again at the
    // end.
    Manager::instance = nullptr;
    h.runtime().RegisterScene("Boot", [] { CreateObject("Manager")->AddComponent<Manager>(); });
    ASSERT_TRUE(h.runtime().LoadSceneNow("Boot"));
    Manager* first = Manager::instance.Get();
    ASSERT_NE(first, nullptr);
    SceneManager::LoadScene("Boot");  // the scene that made it comes back
    h.Step();
    // The first Step ends by loading Boot, whose new Manager asks for its own destruction in
    // Awake; this further frame lets that be carried out before the managers are counted.
    h.Step();
    EXPECT_EQ(Manager::instance.Get(), first);
    EXPECT_EQ(h.runtime().FindObjectsOfType<Manager>().size(), 1u);

    Destroy(&first->gameObject());
    h.Step();
    EXPECT_FALSE(Manager::instance) << "a destroyed instance counts as empty";
    CreateObject("Manager")->AddComponent<Manager>();
    // True without a Step, because AddComponent on an active object runs Awake immediately.
    EXPECT_TRUE(Manager::instance);
    Manager::instance = nullptr;
}

// Instantiate copies components and redirects references inside the copied hierarchy.
class Holder : public Component {
public:
    // The fields cover different kinds of copying: an object and a component inside the hierarchy,
    // an object outside it, references held in a container, and a plain value.
    Ref<GameObject> child;
    Ref<Holder> self;
    Ref<GameObject> outside;
    std::vector<Ref<Transform>> list;
    int value = 0;
};

TEST_F(LifecycleTest, InstantiateRedirectsInnerReferencesToTheCopy) {
    GameObject* outside = CreateObject("Outside");
    GameObject* tmpl = h.runtime().CreateTemplate("Soap");
    GameObject* inner = h.runtime().CreateObject("Inner", &tmpl->transform());
    auto* holder = tmpl->AddComponent<Holder>();
    holder->child = inner;
    holder->self = holder;
    holder->outside = outside;
    // The second entry is the template's own root, so the redirect has to cover the root as well
    // as its descendants, and references to a Transform as well as to an object.
    holder->list = {&inner->transform(), &tmpl->transform()};
    holder->value = 42;
    inner->transform().SetLocalPosition({1, 2, 3});

    GameObject* copy = Instantiate(*tmpl);
    auto* copied = copy->GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 42);
    EXPECT_EQ(copied->child.Get(), copy->transform().GetChild(0)->gameObject().Handle()->object);
    EXPECT_NE(copied->child.Get(), inner);
    EXPECT_EQ(copied->self.Get(), copied);
    EXPECT_EQ(copied->outside.Get(), outside) << "references outside the copy stay as they were";
    ASSERT_EQ(copied->list.size(), 2u);
    EXPECT_EQ(copied->list[0].Get(), copy->transform().GetChild(0));
    EXPECT_EQ(copied->list[1].Get(), &copy->transform());
    EXPECT_EQ(copy->transform().GetChild(0)->localPosition(), Vector3(1, 2, 3));
    EXPECT_FALSE(tmpl->activeInHierarchy()) << "templates never run";
    EXPECT_TRUE(copy->activeInHierarchy());
}

namespace {

// Owns what two copies cannot share, so the type has no copy; no content file names it, so only
// AddComponent told the registry how (not) to copy it.
class Unshared : public Component {
public:
    // std::unique_ptr has no copy constructor, which removes the implicit one of this class too.
    std::unique_ptr<int> owned;
};

}  // namespace

TEST_F(LifecycleTest, InstantiateLeavesOutAComponentThatCannotBeCopiedAndSaysSo) {
    GameObject* tmpl = h.runtime().CreateTemplate("Soap");
    tmpl->AddComponent<Holder>()->value = 7;
    tmpl->AddComponent<Unshared>();

    LogCapture log;
    // One component that cannot be copied does not make the whole copy fail: the object is still
    // returned with the rest.
    GameObject* copy = Instantiate(*tmpl);
    ASSERT_NE(copy->GetComponent<Holder>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Holder>()->value, 7) << "the copyable component is still copied";
    EXPECT_EQ(copy->GetComponent<Unshared>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "on 'Soap' cannot be copied"), 1);
}

TEST_F(LifecycleTest, InstantiateUnderAParentKeepsTheLocalPlacementByDefault) {
    GameObject* parent = CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* tmpl = h.runtime().CreateTemplate("Item");
    tmpl->transform().SetLocalPosition({1, 0, 0});
    GameObject* local = Instantiate(*tmpl, &parent->transform());
    // The template's local (1, 0, 0) is kept under a parent at x = 10, giving 10 + 1 = 11 in the
    // world.
    EXPECT_EQ(local->transform().position(), Vector3(11, 0, 0));
    GameObject* live = CreateObject("Live");
    live->transform().SetPosition({1, 0, 0});
    // Passing true keeps the world position instead: x stays 1, which under this parent means a
    // local x of 1 - 10 = -9.
    GameObject* kept = Instantiate(*live, &parent->transform(), true);
    EXPECT_NEAR(kept->transform().position().x, 1.0f, 1e-5f);
}

}  // namespace
