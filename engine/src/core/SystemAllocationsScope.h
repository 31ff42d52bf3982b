#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

// What SDL, the X libraries, D-Bus and the GL driver keep from opening a window or compiling
// shaders lives in libraries they load and unload themselves, where the leak checker of a
// sanitized build cannot tell it from ours. Allocations made while a scope lives are not reported;
// scopes stay around calls into those libraries only, so the engine's own memory is still checked.
struct SystemAllocationsScope {
#if defined(__SANITIZE_ADDRESS__)
    SystemAllocationsScope() {
        __lsan_disable();
    }
    ~SystemAllocationsScope() {
        __lsan_enable();
    }
#else
    SystemAllocationsScope() {}  // user-provided, so a scope object counts as used
    ~SystemAllocationsScope() {}
#endif
    SystemAllocationsScope(const SystemAllocationsScope&) = delete;
    SystemAllocationsScope& operator=(const SystemAllocationsScope&) = delete;
};

}  // namespace engine
