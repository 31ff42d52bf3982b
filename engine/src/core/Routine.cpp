/*
 * Turns each kind of co_await into a Wake record, which Runtime::WakeDue reads to decide when the
 * routine may go on. Each record notes the current frame, and the routine resumes in a later one
 * at the earliest.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    Log::Error("A routine ended with an exception");
    std::terminate();
}

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wake = {};
    wake.kind = Wake::Kind::NextFrame;
    wake.afterFrame = Time::frameCount();
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wake = {};
    wake.kind = Wake::Kind::ScaledTime;
    wake.afterFrame = Time::frameCount();
    wake.until = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Delay d) {
    wake = {};
    wake.kind = Wake::Kind::UnscaledTime;
    wake.afterFrame = Time::frameCount();
    // The count is divided into seconds to match the clock: 250 becomes 0.25.
    wake.until = Time::unscaledTimeAsDouble() + static_cast<double>(d.duration.count()) / 1000.0;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wake = {};
    wake.kind = Wake::Kind::Condition;
    wake.afterFrame = Time::frameCount();
    wake.condition = std::move(w.condition);
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(Routine child) {
    wake = {};
    wake.kind = Wake::Kind::Child;
    if (!child) {
        wake.kind = Wake::Kind::Now;  // nothing to wait for: go on next frame
        wake.afterFrame = Time::frameCount();
        return {};
    }
    // From here the handle alone carries the child, until StartRoutine takes it over.
    Routine::Handle handle = child.Release();
    // Taken before the child starts, because a child that ends at its first run has its frame, and
    // the promise in it, destroyed inside StartRoutine.
    wake.childDone = handle.promise().done;
    wake.afterFrame = Time::frameCount();
    // The child belongs to the same component and runs to its first wait now.
    Runtime::Current().StartRoutine(Routine(handle), static_cast<Component*>(owner));
    return {};
}

}  // namespace engine
