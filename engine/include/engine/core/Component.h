#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
struct Collision;

// A behaviour attached to a scene object. The runtime calls the lifecycle steps:
// Awake and OnEnable when the object first becomes active (a scene load calls every Awake/OnEnable
// of the scene before any Start), Start once before the first Update, then Update and LateUpdate
// every frame while the component is enabled and its object active, OnDisable/OnDestroy on the way out.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    // The registered type name, or "Component" for types never registered.
    const char* TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not yet torn down.
    bool isActiveAndEnabled() const;
    // Destroy was called on it (or its object); it is gone at the end of the frame.
    bool isDestroyed() const;

    // Starts a routine owned by this component: it runs to its first wait now and stops when
    // the component's object is destroyed or the scene unloads.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    template <typename T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Runtime;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;     // Destroy was called; gone at the end of the frame
};

}  // namespace engine
