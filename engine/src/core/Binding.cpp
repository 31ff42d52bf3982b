/*
 * Calls a method, chosen by name, on a component of a target object. Invoke walks the object's
 * components, finds each one's type in the TypeRegistry and runs the first match with the stored
 * argument.
 */
#include "engine/core/Binding.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

bool Binding::Invoke() const {
    GameObject* object = target.Get();
    if (!object) {
        Log::Error("A binding to {}.{} has no target object", component.empty() ? "?" : component, method);
        return false;
    }
    const TypeRegistry& registry = TypeRegistry::Get();
    for (const auto& c : object->components()) {
        if (c->isDestroyed()) continue;
        const ComponentType* type = registry.Find(std::type_index(typeid(*c)));
        if (!type) continue;
        // An empty component name matches every type, so the first component that has the method
        // wins.
        if (!component.empty() && type->name != component) continue;
        const MethodInfo* info = type->FindMethod(method);
        if (!info) continue;
        info->invoke(*c, argument);
        // Returning here also ends the walk over a component list that the method may have
        // changed.
        return true;
    }
    Log::Error("A binding calls {}.{} on '{}', which has no such {}", component.empty() ? "?" : component,
               method, object->name(), component.empty() ? "method" : "component or method");
    return false;
}

void InvokeAll(const std::vector<Binding>& bindings) {
    // A binding that fails logs its error and the rest still run.
    for (const Binding& b : bindings) b.Invoke();
}

}  // namespace engine
