/*
 * Finds component types by name or by runtime type, calls their described methods by name and
 * copies components. Both lookups end at the same kind of record: the name map holds the records
 * themselves, the type map only pointers to them. Invoke and Clone start from the runtime type of
 * the object they get, so a base-class reference is enough.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
// The object itself is offered first, then its components in order. Destroyed ones are passed
// over, so a reference never lands on a component that is going away.
Object* FindRefTarget(GameObject& object, const std::function<bool(Object*)>& matches) {
    if (matches(&object)) return &object;
    for (const auto& c : object.components()) {
        if (!c->isDestroyed() && matches(c.get())) return c.get();
    }
    return nullptr;
}
}  // namespace detail

const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_) names.push_back(name);
    return names;
}

bool TypeRegistry::Invoke(Component& target, std::string_view method, const MethodArg& arg) const {
    const ComponentType* type = Find(std::type_index(typeid(target)));
    const MethodInfo* info = type ? type->FindMethod(method) : nullptr;
    if (!info) {
        Log::Error("{} on '{}' has no callable method '{}'", type ? type->name : std::string("The component"),
                   target.name(), method);
        return false;
    }
    info->invoke(target, arg);
    return true;
}

// The first cloner given for a type stays; later calls for it change nothing.
void TypeRegistry::RememberCloner(std::type_index type, CloneFunction clone) {
    if (cloners_.count(type) == 0) cloners_[type] = clone;
}

std::unique_ptr<Component> TypeRegistry::Clone(const Component& source) const {
    const std::type_index type(typeid(source));
    // A record's own clone function wins. The remembered cloners serve types without a record, or
    // whose record has none; null tells the caller that the type cannot be copied.
    if (const ComponentType* t = Find(type); t && t->clone) return t->clone(source);
    if (auto it = cloners_.find(type); it != cloners_.end() && it->second) return it->second(source);
    return nullptr;
}

std::unique_ptr<Component> CloneComponent(const Component& source) {
    return TypeRegistry::Get().Clone(source);
}

}  // namespace engine
