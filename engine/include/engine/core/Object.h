#pragma once

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every reference to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* object = nullptr;
};

// Base of everything a Ref<T> can point at: scene objects and components.
class Object {
public:
    Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
    // A copy is a new object with its own identity.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { handle_->object = nullptr; }

    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

private:
    std::shared_ptr<ObjectHandle> handle_;
};

namespace detail {
// While an Instantiate copies a hierarchy, references into the source hierarchy are redirected to
// the matching copies (see Runtime::Instantiate). A reference to a part of the source that is not
// copied yet is patched through `fixup` once the copy exists.
bool CloningActive();
Object* RemapOnCopy(Object* original, std::function<void(Object*)> fixup);
}  // namespace detail

// A reference that knows when its object is gone: it reads as empty once the object is destroyed
// (from the end of the frame its Destroy was called in), and never dangles.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    Ref(const Ref& other) { CopyFrom(other); }
    Ref& operator=(const Ref& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;
    Ref& operator=(T* object) {
        Reset(object);
        return *this;
    }

    T* Get() const { return handle_ && handle_->object ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    void Reset(T* object) {
        target_ = object;
        handle_ = object ? static_cast<const Object*>(object)->Handle() : nullptr;
    }
    void CopyFrom(const Ref& other) {
        T* original = other.Get();
        if (original && detail::CloningActive()) {
            Object* remapped = detail::RemapOnCopy(static_cast<Object*>(original),
                                                   [this](Object* copy) { Reset(dynamic_cast<T*>(copy)); });
            if (remapped != original) {
                Reset(dynamic_cast<T*>(remapped));
                return;
            }
        }
        target_ = other.target_;
        handle_ = other.handle_;
    }

    T* target_ = nullptr;
    std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
