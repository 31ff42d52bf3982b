#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Object.h"

namespace engine {

// A call set in content: a method, by name, of a component (by type name) on a target object, with
// an optional argument. Buttons' clicks and tween-animation completions hold lists of these.
struct Binding {
    Ref<GameObject> target;
    std::string component;  // registered type name; empty: the first component that has the method
    std::string method;
    MethodArg argument;

    // Calls it; a missing target, component or method is logged as an error naming them.
    bool Invoke() const;
};

// Calls each binding in order.
void InvokeAll(const std::vector<Binding>& bindings);

}  // namespace engine
