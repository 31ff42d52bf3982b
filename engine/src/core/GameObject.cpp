/*
 * Keeps the state of objects and components and tells the current Runtime when it changes. An
 * object is active in the hierarchy only if it is live, no template, switched on itself and under
 * an active parent; a change there makes the Runtime wake, enable or disable its components. The
 * free functions and SceneManager pass their work on to the current Runtime, so one must exist
 * when they are called.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    transform_->owner_ = this;
    // The Transform is always the first component; Runtime::RunUpdates counts on this and starts
    // at index 1.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go first (last added first), while the object they point at still exists.
    while (!components_.empty()) components_.pop_back();
}

// Only the root's flag counts, so a child is kept or dropped together with its whole tree.
bool GameObject::isPersistent() const {
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().persistent_;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // On an object that is not active yet nothing runs here; the Runtime wakes the component when
    // the object becomes active.
    if (live_ && activeInHierarchy_ && !destroyed_ && Runtime::HasCurrent()) {
        Runtime& rt = Runtime::Current();
        rt.AwakeComponent(*raw);
        // Checked again because Awake may have switched off the object or the component.
        if (activeInHierarchy_ && raw->enabled_) rt.EnableComponent(*raw);
    }
    return raw;
}

void GameObject::RememberCloner(std::type_index type, CloneFunction clone) {
    TypeRegistry::Get().RememberCloner(type, clone);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Works out the state anew and reports only a change. The object's own components are handled
// before its children, so parents wake first.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    const bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
    const bool now = live_ && !isTemplate_ && activeSelf_ && parentActive;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (Runtime::HasCurrent()) {
            if (now)
                Runtime::Current().Activate(*this);
            else
                Runtime::Current().Deactivate(*this);
        }
    }
    // The children are visited even without a change here. One whose own switch is off stays
    // inactive when its parent comes on.
    for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

// ---- Component -------------------------------------------------------------------------------

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::name() const {
    return owner_->name();
}
const std::string& Component::tag() const {
    return owner_->tag();
}

const char* Component::TypeName() const {
    const ComponentType* type = TypeRegistry::Get().Find(std::type_index(typeid(*this)));
    // The text belongs to the registry's entry and is not a copy.
    return type ? type->name.c_str() : "Component";
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; Runtime::Activate reads it later.
    if (!owner_ || !owner_->activeInHierarchy_ || !Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    if (enabled) {
        // Awake has to come before OnEnable; the call does nothing if Awake has already run.
        rt.AwakeComponent(*this);
        rt.EnableComponent(*this);
    } else {
        rt.DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    // enableCalled_ is set just before OnEnable and cleared just before OnDisable, so this is true
    // inside the first and false inside the second.
    return enabled_ && owner_ && owner_->activeInHierarchy_ && enableCalled_;
}

bool Component::isDestroyed() const {
    // A component counts as destroyed from the moment its object is marked, although both stay in
    // memory until the Runtime flushes.
    return destroyed_ || (owner_ && owner_->isDestroyed());
}

void Component::StartCoroutine(Routine routine) {
    // The routine runs up to its first wait within this call, and is dropped once this component
    // is destroyed.
    Runtime::Current().StartRoutine(std::move(routine), this);
}
void Component::StopAllCoroutines() {
    Runtime::Current().StopRoutines(this);
}

// ---- free functions --------------------------------------------------------------------------

GameObject* CreateObject(const std::string& name, Transform* parent) {
    return Runtime::Current().CreateObject(name, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorld) {
    return Runtime::Current().Instantiate(original, parent, keepWorld);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    GameObject* copy = Runtime::Current().Instantiate(original, parent, false);
    if (copy) {
        // Outside a scene build the copy is already awake here, so Awake and OnEnable run before
        // this placement.
        copy->transform().SetPosition(position);
        copy->transform().SetRotation(rotation);
    }
    return copy;
}

void Destroy(GameObject* object) {
    Runtime::Current().Destroy(object);
}
void Destroy(Component* component) {
    Runtime::Current().Destroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
    Runtime::Current().DontDestroyOnLoad(object);
}

void SceneManager::LoadScene(const std::string& name) {
    // Only notes the request; the scene changes at the end of a frame.
    Runtime::Current().LoadScene(name);
}
void SceneManager::LoadScene(int buildIndex) {
    Runtime::Current().LoadScene(buildIndex);
}
SceneInfo SceneManager::GetActiveScene() {
    return Runtime::Current().ActiveScene();
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Runtime::Current().BuildList().size());
}

}  // namespace engine
