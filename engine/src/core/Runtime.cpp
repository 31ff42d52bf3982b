/*
 * Owns the objects, systems, scenes and routines of a running game and drives them frame by frame.
 * Objects are created or cloned first and then woken through AwakeTree; inside a scene build the
 * waking is put off until the whole scene exists. Destroying only marks and queues, and
 * FlushDestroyed does the callbacks and frees the memory. Frame fixes the order of input, fixed
 * steps, Start, Update, routines, LateUpdate and rendering, then flushes and carries out a pending
 * scene load.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
Runtime* gCurrent = nullptr;
}  // namespace

// Runtimes nest: a new one becomes current and remembers the one before it, which comes back when
// this one goes.
Runtime::Runtime() {
    previous_ = gCurrent;
    gCurrent = this;
}

Runtime::~Runtime() {
    // Tear everything down while this runtime is still current, so OnDestroy steps can reach it.
    Runtime* outer = gCurrent;
    gCurrent = this;
    // Routines go before the objects, so no suspended routine outlives the components it may refer
    // to.
    for (auto& r : routines_) r.handle.destroy();
    for (auto& r : newRoutines_) r.handle.destroy();
    routines_.clear();
    newRoutines_.clear();
    for (auto& o : objects_) {
        if (!o->transform().parent()) MarkDestroyed(*o);
    }
    // Runs OnDisable and OnDestroy while the systems and services those callbacks may use still
    // exist. That is why systems_ and services_ are cleared last.
    FlushDestroyed();
    objects_.clear();
    templates_.clear();
    systems_.clear();
    services_.clear();
    // If another runtime was current when this one was destroyed, that one stays current.
    gCurrent = (outer == this) ? previous_ : outer;
}

// The assert is gone in release builds, so a runtime must exist; code that may run without one
// asks HasCurrent first.
Runtime& Runtime::Current() {
    assert(gCurrent && "No engine runtime: create an engine::Runtime (or a testkit harness) first");
    return *gCurrent;
}

bool Runtime::HasCurrent() {
    return gCurrent != nullptr;
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* Runtime::CreateObject(const std::string& name, Transform* parent) {
    auto object = std::make_unique<GameObject>(name);
    GameObject* raw = object.get();
    if (parent) raw->transform().SetParent(parent, false);
    // A child of a template is a template as well. It is owned by templates_, never becomes live,
    // and so its components are not woken.
    if (parent && parent->gameObject().isTemplate()) {
        raw->isTemplate_ = true;
        templates_.push_back(std::move(object));
        return raw;
    }
    // During a scene build the object only joins objects_, and BuildScene wakes it with the
    // others.
    return Adopt(std::move(object), batchDepth_ == 0);
}

// Templates are kept apart from objects_, so searches, updates and scene unloading do not see
// them.
GameObject* Runtime::CreateTemplate(const std::string& name) {
    auto object = std::make_unique<GameObject>(name);
    object->isTemplate_ = true;
    GameObject* raw = object.get();
    templates_.push_back(std::move(object));
    return raw;
}

GameObject* Runtime::Adopt(std::unique_ptr<GameObject> object, bool awakeNow) {
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (awakeNow) AwakeTree({raw});
    return raw;
}

namespace detail {
namespace {
// What one Instantiate knows so far: the copy of each original, the components whose copy is still
// to come, and the references to set once it exists.
struct CloneState {
    std::map<const Object*, Object*> copies;
    std::set<const Object*> notYetCopied;
    std::vector<std::pair<const Object*, std::function<void(Object*)>>> fixups;
};
// A stack, because copying a component may start another Instantiate.
std::vector<CloneState*> gClones;  // innermost Instantiate last
}  // namespace

bool CloningActive() {
    return !gClones.empty();
}

// Redirects a reference while a component is copied; needs an active clone. If the original
// already has a copy, that copy is returned. If its copy is still to come, the original is
// returned for now and the fixup is kept for later. Anything outside the copied tree keeps
// pointing at the original.
Object* RemapOnCopy(Object* original, std::function<void(Object*)> fixup) {
    CloneState& state = *gClones.back();
    if (auto it = state.copies.find(original); it != state.copies.end()) return it->second;
    if (state.notYetCopied.count(original)) state.fixups.emplace_back(original, std::move(fixup));
    return original;
}

struct CloneScope {
    CloneState state;
    // Stores the address of its own state, so a scope must stay where it was built and scopes must
    // end in reverse order.
    CloneScope() { gClones.push_back(&state); }
    ~CloneScope() { gClones.pop_back(); }
    void Map(const Object* original, Object* copy) {
        state.copies[original] = copy;
        state.notYetCopied.erase(original);
    }
    void ApplyFixups() {
        for (auto& [original, fixup] : state.fixups) fixup(state.copies.at(original));
        state.fixups.clear();
    }
};
}  // namespace detail

// Copies the objects and their transforms but no other components. The template and persistent
// flags are not carried over, so the copy of a template is an ordinary object. Nothing is live
// yet, so no callback runs.
GameObject* Runtime::CloneTree(const GameObject& source, Transform* parent,
                               std::vector<GameObject*>& created) {
    auto copy = std::make_unique<GameObject>(source.name());
    GameObject* raw = copy.get();
    raw->tag_ = source.tag_;
    raw->activeSelf_ = source.activeSelf_;
    Transform& t = raw->transform();
    t.localPosition_ = source.transform().localPosition_;
    t.localRotation_ = source.transform().localRotation_;
    t.localScale_ = source.transform().localScale_;
    if (parent) t.SetParent(parent, false);
    objects_.push_back(std::move(copy));
    // Parents are added before their children; Instantiate relies on this order to pair copies
    // with sources.
    created.push_back(raw);
    for (Transform* child : source.transform().children()) {
        if (!child->gameObject().isDestroyed()) CloneTree(child->gameObject(), &t, created);
    }
    return raw;
}

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent, bool keepWorld) {
    if (original.isDestroyed() && !original.isTemplate()) {
        Log::Error("Instantiate: the object '{}' to copy was destroyed", original.name());
    }
    detail::CloneScope scope;
    std::vector<GameObject*> created;
    // First the objects, so that references between them can be redirected to the copies.
    GameObject* root = CloneTree(original, nullptr, created);
    // The sources in the order CloneTree made the copies: depth first, parents before children.
    std::vector<const GameObject*> sources;
    std::vector<const GameObject*> toVisit{&original};
    while (!toVisit.empty()) {
        const GameObject* next = toVisit.back();
        toVisit.pop_back();
        sources.push_back(next);
        const auto& children = next->transform().children();
        // Children are pushed in reverse so that the first is taken off first. For a root with
        // children A and B, where A has a child A1, the order is root, A, A1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // Must skip the same children as CloneTree, or sources and created would no longer
            // match index by index.
            if (!(*it)->gameObject().isDestroyed()) toVisit.push_back(&(*it)->gameObject());
        }
    }
    for (std::size_t i = 0; i < created.size(); ++i) {
        scope.Map(sources[i], created[i]);
        scope.Map(&sources[i]->transform(), &created[i]->transform());
        // All components are listed before the first is copied, so a reference to a later one is
        // recognised as still to come.
        for (const auto& c : sources[i]->components()) scope.state.notYetCopied.insert(c.get());
    }
    // Then the components, in the same order, each through its type's copy.
    for (std::size_t i = 0; i < created.size(); ++i) {
        for (const auto& c : sources[i]->components()) {
            // The Transform came into being with the object, and CloneTree has already filled in
            // its values.
            if (c.get() == &sources[i]->transform() || c->destroyed_) continue;
            std::unique_ptr<Component> clone = CloneComponent(*c);
            if (!clone) {
                Log::Error("Instantiate: the component {} on '{}' cannot be copied", c->TypeName(),
                           sources[i]->name());
                continue;
            }
            scope.Map(c.get(), clone.get());
            // The copy is not live yet, so Attach only adds the component and wakes nothing.
            created[i]->Attach(std::move(clone));
        }
    }
    scope.ApplyFixups();

    // The root joins its parent only after the whole tree is copied. This matters when the parent
    // lies inside the original, since the new copy would otherwise show up among the children
    // being walked.
    if (parent) root->transform().SetParent(parent, keepWorld && !original.isTemplate());
    if (!parent && !original.isTemplate() && original.transform().parent()) {
        // A live child copied to the top level keeps its world placement.
        root->transform().SetPosition(original.transform().position());
        root->transform().SetRotation(original.transform().rotation());
    }
    if (batchDepth_ == 0) AwakeTree(created);
    return root;
}

// All objects are made live before the first refresh, because refreshing a parent goes down to its
// children and would leave those not yet live inactive. The last loop may meet components that are
// already awake; for them AwakeComponent and EnableComponent do nothing.
void Runtime::AwakeTree(const std::vector<GameObject*>& created) {
    for (GameObject* o : created) o->live_ = true;
    for (GameObject* o : created) o->RefreshActiveInHierarchy();
    for (GameObject* o : created) {
        if (o->activeInHierarchy_ && !o->destroyed_) Activate(*o);
    }
}

void Runtime::Activate(GameObject& object) {
    // Components added during these calls are handled by Attach.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        AwakeComponent(c);
        // Awake may switch the object off. The remaining components are then woken when it is next
        // activated.
        if (!object.activeInHierarchy_) return;
        if (c.enabled_) EnableComponent(c);
    }
}

void Runtime::Deactivate(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Only components that had OnEnable get OnDisable, so the two calls come in pairs.
        if (c.enableCalled_) DisableComponent(c);
    }
}

void Runtime::AwakeComponent(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so an Awake that leads back here does not run twice.
    c.awoken_ = true;
    c.Awake();
}

void Runtime::EnableComponent(Component& c) {
    if (c.enableCalled_ || c.destroyed_) return;
    c.enableCalled_ = true;
    c.OnEnable();
    // Start waits for RunStarts. A component switched off and on before then is queued twice, and
    // started_ makes the second entry harmless.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Runtime::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// Only marks the object and its children; they stay in memory until the flush, so pointers held
// during the frame remain usable.
void Runtime::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    if (object->isTemplate()) {
        Log::Error("Destroy: '{}' is a template; templates live as long as their content", object->name());
        return;
    }
    MarkDestroyed(*object);
}

// Marks the whole subtree, parents before children. An object already marked is not queued a
// second time.
void Runtime::MarkDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
    for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Runtime::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // Each object keeps a pointer to its Transform and needs it for its place in the tree.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a Transform cannot be removed from '{}'", component->name());
        return;
    }
    component->destroyed_ = true;
    componentDestroyQueue_.push_back(component);
}

void Runtime::DestroyImmediate(GameObject* object) {
    if (!object) return;
    MarkDestroyed(*object);
    // Flushes everything queued so far, not just this object.
    FlushDestroyed();
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '{}' has a parent", object->name());
        return;
    }
    // Read by UnloadScene, which passes over roots that carry this flag.
    object->persistent_ = true;
}

// All components are disabled before the first OnDestroy, and only those that were woken get
// OnDestroy.
void Runtime::TearDown(GameObject& object) {
    for (auto& c : object.components_) {
        if (c->enableCalled_) DisableComponent(*c);
    }
    for (auto& c : object.components_) {
        if (c->awoken_) c->OnDestroy();
    }
}

void Runtime::FlushDestroyed() {
    // Callbacks may destroy more objects or components, so this repeats until both queues are
    // empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> components;
        // Swapped out first, so that new entries land in an empty queue and not in the list being
        // walked.
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            GameObject& owner = c->gameObject();
            if (owner.destroyed_) continue;  // goes with its object below
            if (c->enableCalled_) DisableComponent(*c);
            if (c->awoken_) c->OnDestroy();
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyQueue_);
        // A child given to an object after its Destroy call goes with it: no transform may outlive
        // its parent.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            for (Transform* child : objects[i]->transform().children()) MarkDestroyed(child->gameObject());
            // The list grows while it is walked, so children of the objects added here are looked
            // at in turn.
            objects.insert(objects.end(), destroyQueue_.begin(), destroyQueue_.end());
            destroyQueue_.clear();
        }
        // Every callback runs before any of these objects is freed, so an OnDestroy can still
        // reach the others.
        for (GameObject* o : objects) TearDown(*o);
        for (GameObject* o : objects) {
            // Detach the root of each destroyed subtree from a parent that stays.
            Transform* parent = o->transform().parent();
            if (parent && !parent->gameObject().destroyed_) o->transform().DetachFromParent();
        }
        if (!objects.empty()) {
            // Sorted by address only for the binary search below; the order of the queue is no
            // longer needed.
            std::sort(objects.begin(), objects.end());
            auto isGone = [&](const std::unique_ptr<GameObject>& p) {
                return std::binary_search(objects.begin(), objects.end(), p.get());
            };
            // Children before parents, so no transform points at a freed parent.
            std::vector<std::unique_ptr<GameObject>> doomed;
            // Stable, so the survivors keep the order that Find and RunUpdates go by.
            auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                              [&](const auto& p) { return !isGone(p); });
            std::move(keep, objects_.end(), std::back_inserter(doomed));
            objects_.erase(keep, objects_.end());
            // Links in both directions are cut on all of them before the first is freed, so the
            // order of freeing does not matter to them.
            for (auto& d : doomed) d->transform().children_.clear(), d->transform().parent_ = nullptr;
            doomed.clear();
        }
    }
}

// Looks through all objects in order of creation and returns the first match, or null. Inactive
// and destroyed objects are passed over.
GameObject* Runtime::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy() && o->name() == name) return o.get();
    }
    return nullptr;
}

GameObject* Runtime::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    }
    return out;
}

// ---- scenes ----------------------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, std::function<void()> build) {
    // Registering a name again replaces the earlier builder.
    codeScenes_[name] = std::move(build);
}

bool Runtime::HasScene(const std::string& name) const {
    return codeScenes_.count(name) > 0 ||
           std::find(buildList_.begin(), buildList_.end(), name) != buildList_.end();
}

void Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been added to the build list", name);
        return;
    }
    // Only remembers the name. With several calls before the load, the last one wins.
    pendingScene_ = name;
}

void Runtime::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("Scene with build index {} couldn't be loaded: the build list has {} scenes", buildIndex,
                   buildList_.size());
        return;
    }
    pendingScene_ = buildList_[static_cast<std::size_t>(buildIndex)];
}

void Runtime::UnloadScene() {
    // Systems hear of it first, while the scene's objects still exist.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnSceneUnload();
    for (auto& o : objects_) {
        // Marking the roots is enough, as MarkDestroyed takes their children along.
        if (!o->transform().parent() && !o->persistent_) MarkDestroyed(*o);
    }
    FlushDestroyed();
}

bool Runtime::BuildScene(const std::string& name) {
    // While this is above zero, CreateObject and Instantiate leave their objects asleep.
    ++batchDepth_;
    // New objects are appended, so those from this index on belong to the scene. This holds only
    // if nothing is removed from objects_ during the build.
    const std::size_t first = objects_.size();
    bool ok = true;
    // A scene registered in code takes precedence over the loader.
    if (auto it = codeScenes_.find(name); it != codeScenes_.end()) {
        it->second();
    } else if (sceneLoader_) {
        ok = sceneLoader_(name);
    } else {
        Log::Error("Scene '{}' is in the build list but nothing can load it", name);
        ok = false;
    }
    --batchDepth_;
    std::vector<GameObject*> created;
    for (std::size_t i = first; i < objects_.size(); ++i) created.push_back(objects_[i].get());
    // Runs after a failed build too, so whatever was made before the failure is woken.
    AwakeTree(created);
    return ok;
}

bool Runtime::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been added to the build list", name);
        return false;
    }
    // Comes before the unload, so a scene that cannot be prepared leaves the present one standing.
    // Scenes built in code skip this step.
    if (scenePreparer_ && codeScenes_.count(name) == 0 && !scenePreparer_(name)) return false;
    UnloadScene();
    activeScene_.name = name;
    auto it = std::find(buildList_.begin(), buildList_.end(), name);
    // -1 marks a scene that is registered in code but not in the build list.
    activeScene_.buildIndex = it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
    const bool built = BuildScene(name);
    // One line per scene, so a run's path through the game can be read from its log.
    if (built) Log::Info("Scene '{}' loaded", name);
    return built;
}

void Runtime::RunPendingSceneLoad() {
    // A closed gate keeps the request, and it is tried again at the end of the next frame.
    if (pendingScene_.empty() || (sceneGate_ && !sceneGate_(pendingScene_))) return;
    std::string name;
    // Emptied before loading, so a LoadScene call made while the new scene wakes is kept for the
    // next frame.
    name.swap(pendingScene_);
    if (!LoadSceneNow(name)) failedSceneLoad_ = name;
}

// ---- frame -----------------------------------------------------------------------------------

void Runtime::AddSystem(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
}

namespace {
// Systems may be added while others run (a collision handler starting the first tween, say), so they
// are walked by index.
void RunPhase(const std::vector<std::unique_ptr<System>>& systems, FramePhase phase, float deltaTime) {
    for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrame(phase, deltaTime);
}
}  // namespace

// The order here is what components and systems build on: Start precedes a component's first
// Update, and LateUpdate sees the results of routines, animation and tweens.
void Runtime::Frame(float deltaTime) {
    inFrame_ = true;
    clock_.unscaledDeltaTime = deltaTime;
    // Scaled time drives the phases and fixed steps; a timeScale of 0 stops it while the unscaled
    // time runs on.
    clock_.deltaTime = deltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += deltaTime;
    clock_.frameCount += 1;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameStart(clock_.frameCount);
    RunPhase(systems_, FramePhase::Input, clock_.deltaTime);

    clock_.fixedAccumulator += clock_.deltaTime;
    // Runs as many whole steps as have built up and keeps the rest: 2.5 steps' worth runs two and
    // leaves half a step. The small slack stops rounding from delaying a step that is due.
    while (clock_.fixedAccumulator >= Clock::kFixedStep - 1e-7) {
        clock_.fixedAccumulator -= Clock::kFixedStep;
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(Clock::kFixedStep);
    }

    RunStarts();
    RunUpdates(false);
    RunRoutines();
    RunPhase(systems_, FramePhase::Routines, clock_.deltaTime);
    RunPhase(systems_, FramePhase::Animation, clock_.deltaTime);
    RunPhase(systems_, FramePhase::Tweens, clock_.deltaTime);
    RunUpdates(true);
    RunPhase(systems_, FramePhase::PreRender, clock_.deltaTime);
    RunPhase(systems_, FramePhase::Render, clock_.deltaTime);

    // Freed only now, when updates and rendering are done with the objects.
    FlushDestroyed();
    RunPhase(systems_, FramePhase::EndOfFrame, clock_.deltaTime);
    // Comes last, so no update or system phase is under way when the scene's objects go.
    RunPendingSceneLoad();
    inFrame_ = false;
}

void Runtime::RunStarts() {
    // Components enabled during these Start calls wait for the next frame.
    std::vector<Ref<Component>> due;
    // Start calls may enable components, which then go into the emptied queue.
    due.swap(pendingStart_);
    for (auto& ref : due) {
        Component* c = ref.Get();
        // The reference is empty if the component was freed while it waited.
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(ref);  // starts when it is enabled again
            continue;
        }
        c->started_ = true;
        c->Start();
    }
}

void Runtime::RunUpdates(bool late) {
    // The count is fixed at the beginning, so objects created during this pass wait for the next
    // one. The second test in the loop covers a list that became shorter.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy_ || o.destroyed_) continue;
        auto& list = o.components_;
        // Index 0 is the Transform. A component added during the walk is skipped, as it has not
        // been started.
        for (std::size_t k = 1; k < list.size(); ++k) {
            Component& c = *list[k];
            if (!c.started_ || !c.enableCalled_ || c.destroyed_) continue;
            if (late)
                c.LateUpdate();
            else
                c.Update();
            // Update may have switched the object off, and its remaining components then get no
            // call.
            if (!o.activeInHierarchy_) break;
        }
    }
}

}  // namespace engine

namespace engine {

// ---- routines --------------------------------------------------------------------------------

void Runtime::StartRoutine(Routine routine, Component* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) return;
    // Set before the first resume, so StopRoutines can match the routine by its owner.
    handle.promise().owner = owner;
    RunningRoutine running{handle, owner ? owner->Handle() : nullptr};
    // Runs to its first wait at once; a routine that ends there is gone.
    if (!ResumeRoutine(running)) return;
    // Kept apart from routines_, which RunRoutines may be walking; the routine joins it at the
    // next RunRoutines.
    newRoutines_.push_back(std::move(running));
}

void Runtime::StopRoutines(const Component* owner) {
    auto stop = [owner](std::vector<RunningRoutine>& list) {
        for (auto& r : list) {
            if (r.handle && r.handle.promise().owner == owner) {
                r.handle.destroy();
                // The entry is only emptied, since erasing it would shift the indexes of a pass in
                // RunRoutines, which clears out empty ones at its end.
                r.handle = {};
            }
        }
    };
    stop(routines_);
    stop(newRoutines_);
}

// Returns false when the routine has ended; its frame is then freed and the handle emptied.
bool Runtime::ResumeRoutine(RunningRoutine& routine) {
    routine.handle.resume();
    if (routine.handle.done()) {
        routine.handle.destroy();
        routine.handle = {};
        return false;
    }
    return true;
}

bool Runtime::WakeDue(const Routine::Wake& wake) const {
    using Kind = Routine::Wake::Kind;
    // A wait that names frame 10 cannot end before frame 11, however short it is.
    if (clock_.frameCount <= wake.afterFrame) return false;
    // Waits are compared with a small slack so that 60 steps of 1/60 s count as a full second.
    constexpr double kSlack = 1e-6;
    switch (wake.kind) {
        case Kind::Now:
        case Kind::NextFrame:
            return true;
        case Kind::ScaledTime:
            return clock_.time + kSlack >= wake.until;
        case Kind::UnscaledTime:
            return clock_.unscaledTime + kSlack >= wake.until;
        case Kind::Condition:
            // A missing condition counts as met, so the routine goes on and does not hang.
            return !wake.condition || wake.condition();
        case Kind::Child:
            return !wake.childDone || *wake.childDone;
    }
    return true;
}

void Runtime::RunRoutines() {
    for (auto& r : newRoutines_) routines_.push_back(std::move(r));
    newRoutines_.clear();
    // A routine that waits for another resumes in the same frame the other one ends, so passes repeat
    // while any routine moved on (every other wait needs a later frame than the one it began in).
    bool resumedAny = true;
    while (resumedAny) {
        resumedAny = false;
        for (std::size_t i = 0; i < routines_.size(); ++i) {
            RunningRoutine& r = routines_[i];
            if (!r.handle) continue;
            auto* owner = r.owner ? static_cast<Component*>(r.owner->object) : nullptr;
            // A routine ends with its owner's destruction; one whose owner is merely disabled
            // keeps running. Routines without an owner skip this test.
            if (r.owner && (!owner || owner->isDestroyed())) {
                r.handle.destroy();
                r.handle = {};
                continue;
            }
            if (!WakeDue(r.handle.promise().wake)) continue;
            resumedAny = true;
            RunningRoutine running = r;  // resuming may start routines: they go to newRoutines_
            // Only a finished routine needs its entry changed, as a waiting one keeps the same
            // handle.
            if (!ResumeRoutine(running)) routines_[i].handle = {};
        }
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r.handle; }),
        routines_.end());
}

}  // namespace engine
