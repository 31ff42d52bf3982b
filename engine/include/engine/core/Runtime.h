#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class Input;

// The scene being played: its name and position in the build list (-1 when not listed).
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// Builds a scene's objects (from code, or from a content file through the content module).
using SceneBuilder = std::function<bool(const std::string& sceneName)>;

// The running engine: owns every scene object, the clock, the frame loop and its systems.
// There is one current runtime; the game reaches it through the free functions below.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // Objects.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // A template object, kept out of every scene and never updated, for Instantiate to copy.
    GameObject* CreateTemplate(const std::string& name);
    GameObject* Instantiate(const GameObject& original, Transform* parent, bool keepWorld);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    void DestroyImmediate(GameObject* object);
    // Live objects in creation order (scene and persistent ones).
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;

    // Scenes.
    void RegisterScene(const std::string& name, std::function<void()> build);
    void SetSceneLoader(SceneBuilder loader) { sceneLoader_ = std::move(loader); }
    // Asked before the current scene is unloaded: a scene that cannot be built is refused and the
    // current one stays, instead of the player being left in front of an empty scene.
    void SetScenePreparer(SceneBuilder prepare) { scenePreparer_ = std::move(prepare); }
    // Asked at the end of each frame while a scene load is pending: a scene whose files are still
    // on their way (a browser streams them) stays pending and the current scene keeps running.
    void SetSceneGate(SceneBuilder ready) { sceneGate_ = std::move(ready); }
    // Whether a scene's files are all there, asked without waiting for them: the scene preloader
    // leaves a scene whose files are still coming for later.
    void SetSceneFilesCheck(SceneBuilder here) { sceneFilesCheck_ = std::move(here); }
    bool SceneFilesHere(const std::string& name) const { return !sceneFilesCheck_ || sceneFilesCheck_(name); }
    void SetBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    bool HasScene(const std::string& name) const;
    // Takes effect at the end of the frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Loads at once (start-up and tests).
    bool LoadSceneNow(const std::string& name);
    const SceneInfo& ActiveScene() const { return activeScene_; }
    // The scene whose load at the end of a frame failed most recently (the game cannot go on as the
    // content meant); empty while every load has worked.
    const std::string& FailedSceneLoad() const { return failedSceneLoad_; }

    // Systems, called in the order they were added within each phase.
    void AddSystem(std::unique_ptr<System> system);
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }

    // A per-runtime object of type T (a module's shared state), made on first use and destroyed
    // with the runtime, after every scene object.
    template <typename T>
    T& Service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // One frame of `deltaTime` unscaled seconds, in the fixed order of phases.
    void Frame(float deltaTime);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    // The pointer input, made on first use; defined by the input module, which feeds it at each frame's
    // start.
    Input& input();

    // Routines.
    void StartRoutine(Routine routine, Component* owner);
    void StopRoutines(const Component* owner);
    std::size_t RoutineCount() const { return routines_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct Routine::promise_type;

    struct RunningRoutine {
        Routine::Handle handle;
        std::shared_ptr<ObjectHandle> owner;
    };

    GameObject* Adopt(std::unique_ptr<GameObject> object, bool awakeNow);
    GameObject* CloneTree(const GameObject& source, Transform* parent, std::vector<GameObject*>& created);
    void AwakeTree(const std::vector<GameObject*>& created);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void AwakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void MarkDestroyed(GameObject& object);
    void RunStarts();
    void RunUpdates(bool late);
    void RunRoutines();
    bool ResumeRoutine(RunningRoutine& routine);
    bool WakeDue(const Routine::Wake& wake) const;
    void FlushDestroyed();
    void TearDown(GameObject& object);
    void UnloadScene();
    void RunPendingSceneLoad();
    bool BuildScene(const std::string& name);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> templates_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<RunningRoutine> routines_;
    std::vector<RunningRoutine> newRoutines_;
    std::vector<std::unique_ptr<System>> systems_;
    std::map<std::string, std::function<void()>> codeScenes_;
    SceneBuilder sceneLoader_;
    SceneBuilder scenePreparer_;
    SceneBuilder sceneGate_;
    SceneBuilder sceneFilesCheck_;
    std::vector<std::string> buildList_;
    SceneInfo activeScene_;
    std::string pendingScene_;
    std::string failedSceneLoad_;
    Input* input_ = nullptr;  // a service
    std::map<std::type_index, std::shared_ptr<void>> services_;
    Clock clock_;
    int batchDepth_ = 0;  // while > 0, created objects wait for the batch's end to awake
    bool inFrame_ = false;
    Runtime* previous_ = nullptr;
};

// The game's view of the runtime.
GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool keepWorld = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Copies the component's whole object and returns the copy's matching component.
template <typename T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool keepWorld = false) {
    GameObject* copy = Instantiate(component.gameObject(), parent, keepWorld);
    return copy ? copy->template GetComponent<T>() : nullptr;
}
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectsOfType<T>(includeInactive);
}

namespace SceneManager {
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
SceneInfo GetActiveScene();
int sceneCountInBuildSettings();
}  // namespace SceneManager

}  // namespace engine
