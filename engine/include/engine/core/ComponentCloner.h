#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

// Copies a component of one type into a new one (Instantiate copies every component this way).
using CloneFunction = std::unique_ptr<Component> (*)(const Component& source);

// How to copy a T, or nullptr when T cannot be copied. Kept apart from the type registry so that
// GameObject::AddComponent can remember it without every header taking in the registry.
template <typename T>
constexpr CloneFunction CloneFunctionOf() {
    if constexpr (std::is_copy_constructible_v<T>) {
        return [](const Component& source) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(source)));
        };
    } else {
        return nullptr;
    }
}

}  // namespace engine
