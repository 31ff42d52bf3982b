#include "engine/ui/ClickEvent.h"

namespace engine {

void ClickEvent::Invoke() const {
    // Copies: a call may add or remove listeners, or destroy the button that owns this event.
    const std::vector<Binding> bindings = persistentCalls;
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const Binding& b : bindings) b.Invoke();
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
}

}  // namespace engine
