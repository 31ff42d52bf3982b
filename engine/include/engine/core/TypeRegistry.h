#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCloner.h"
#include "engine/core/FieldCheck.h"
#include "engine/core/Log.h"
#include "engine/core/MethodArg.h"
#include "engine/core/TypeInfoFwd.h"

namespace engine {

class GameObject;

namespace detail {
// The object itself, its transform or its first component for which `matches` holds (nullptr: none).
Object* FindRefTarget(GameObject& object, const std::function<bool(Object*)>& matches);

template <typename F>
struct RefField {
    static constexpr bool isRef = false;
    static constexpr bool isList = false;
};
template <typename U>
struct RefField<Ref<U>> {
    static constexpr bool isRef = true;
    static constexpr bool isList = false;
    using Target = U;
};
template <typename U, typename A>
struct RefField<std::vector<Ref<U>, A>> {
    static constexpr bool isRef = true;
    static constexpr bool isList = true;
    using Target = U;
};
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::type_index type = typeid(void);
    // The field's storage inside a component of the owning type.
    std::function<void*(Component&)> address;
    // Reference fields (Ref<T> or a list of them): points the field at the object, or at its
    // transform or first component that is a T (a list gets it appended); false when it has none.
    std::function<bool(void* field, GameObject& object)> setRef;
    bool isRefList = false;
    std::type_index refTarget = typeid(void);
    // What the value read into the field must also satisfy ("" when it does), or empty: no rule.
    std::function<std::string(const void* field)> check;
};

struct MethodInfo {
    std::string name;
    // Which argument kind the method takes (index into MethodArg; 0: none).
    std::size_t argKind = 0;
    std::function<void(Component&, const MethodArg&)> invoke;
};

// What the engine knows of one component type: how to make and copy one, its fields (for content
// files) and its callable methods (for click and animation-event bindings).
struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    CloneFunction clone = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

template <typename T>
class TypeInfo {
public:
    explicit TypeInfo(ComponentType& type) : type_(type) {}

    // With a check, content that sets the field to a value it refuses is an error:
    // t.field("count", &Burst::count, NotNegative()).
    template <typename F, typename C>
    TypeInfo& field(const char* name, F C::*member, std::type_identity_t<FieldCheck<F>> check = {}) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
        FieldInfo info;
        info.name = name;
        info.type = typeid(F);
        info.address = [member](Component& c) -> void* {
            return &(static_cast<C&>(static_cast<T&>(c)).*member);
        };
        if (check) info.check = [check](const void* field) { return check(*static_cast<const F*>(field)); };
        AddRefAccess<F>(info);
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // A field reached through an accessor, for storage that is not a direct member (a list inside
    // a member object): t.fieldVia<std::vector<Binding>>("onClick", [](Button& b) -> auto& { ... }).
    template <typename F, typename Access>
    TypeInfo& fieldVia(const char* name, Access access) {
        FieldInfo info;
        info.name = name;
        info.type = typeid(F);
        info.address = [access](Component& c) -> void* {
            F& storage = access(static_cast<T&>(c));
            return &storage;
        };
        AddRefAccess<F>(info);
        type_.fields.push_back(std::move(info));
        return *this;
    }

    template <typename R, typename C>
    TypeInfo& method(const char* name, R (C::*fn)()) {
        type_.methods.push_back(
            {name, 0, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <typename R, typename C, typename A>
    TypeInfo& method(const char* name, R (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        constexpr std::size_t kind = ArgKind<Arg>();
        static_assert(kind != 0, "binding methods take no argument, or one int, float, string or bool");
        type_.methods.push_back({name, kind, [fn](Component& c, const MethodArg& arg) {
                                     (static_cast<T&>(c).*fn)(ArgValue<Arg>(arg));
                                 }});
        return *this;
    }

private:
    template <typename F>
    static void AddRefAccess(FieldInfo& info) {
        if constexpr (detail::RefField<F>::isRef) {
            using U = typename detail::RefField<F>::Target;
            info.isRefList = detail::RefField<F>::isList;
            info.refTarget = typeid(U);
            info.setRef = [](void* field, GameObject& object) {
                Object* found =
                    detail::FindRefTarget(object, [](Object* o) { return dynamic_cast<U*>(o) != nullptr; });
                if (!found) return false;
                if constexpr (detail::RefField<F>::isList) {
                    static_cast<F*>(field)->push_back(Ref<U>(dynamic_cast<U*>(found)));
                } else {
                    *static_cast<F*>(field) = Ref<U>(dynamic_cast<U*>(found));
                }
                return true;
            };
        }
    }
    template <typename A>
    static constexpr std::size_t ArgKind() {
        if constexpr (std::is_same_v<A, int>)
            return 1;
        else if constexpr (std::is_same_v<A, float>)
            return 2;
        else if constexpr (std::is_same_v<A, std::string>)
            return 3;
        else if constexpr (std::is_same_v<A, bool>)
            return 4;
        else
            return 0;
    }
    template <typename A>
    static A ArgValue(const MethodArg& arg) {
        if (const A* v = std::get_if<A>(&arg)) return *v;
        if constexpr (std::is_same_v<A, float>) {
            if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
        }
        return A{};
    }
    ComponentType& type_;
};

// Every component type by name. Types register once at start-up (engine::RegisterEngineTypes,
// lather::RegisterGameTypes); a type with a static Describe(TypeInfo<T>&) lists its fields there.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <typename T>
    ComponentType& Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        ComponentType& type = byName_[name];
        type = ComponentType{};
        type.name = name;
        type.type = typeid(T);
        type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type.clone = CloneFunctionOf<T>();
        TypeInfo<T> info(type);
        if constexpr (requires { T::Describe(info); }) T::Describe(info);
        byType_[typeid(T)] = &type;
        return type;
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

    // Invokes `method` on `target` by name; false (with a logged error) when it has no such method.
    bool Invoke(Component& target, std::string_view method, const MethodArg& arg = {}) const;

    // Remembers how to copy a type (AddComponent<T> does it), so Instantiate can copy unregistered
    // types; the first one given for a type stays.
    void RememberCloner(std::type_index type, CloneFunction clone);
    std::unique_ptr<Component> Clone(const Component& source) const;

private:
    std::map<std::string, ComponentType, std::less<>> byName_;
    std::map<std::type_index, ComponentType*> byType_;
    std::map<std::type_index, CloneFunction> cloners_;
};

std::unique_ptr<Component> CloneComponent(const Component& source);

}  // namespace engine
