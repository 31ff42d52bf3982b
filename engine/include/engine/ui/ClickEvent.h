#pragma once

#include <functional>
#include <vector>

#include "engine/core/Binding.h"

namespace engine {

// What a click calls: the bindings set in content, in order, then the listeners added at run time,
// in the order they were added.
class ClickEvent {
public:
    std::vector<Binding> persistentCalls;

    ClickEvent() = default;
    // Copies keep the content bindings only; run-time listeners belong to the original.
    ClickEvent(const ClickEvent& other) : persistentCalls(other.persistentCalls) {}
    ClickEvent& operator=(const ClickEvent& other) {
        persistentCalls = other.persistentCalls;
        listeners_.clear();
        return *this;
    }

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Removes the run-time listeners; the content bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
