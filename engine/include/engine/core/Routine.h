#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Coroutine.h"

namespace engine {

// Resume in the next frame.
struct NextFrame {};
// Resume once this many seconds of scaled game time have passed (never in the same frame).
struct WaitSeconds {
    float seconds = 0;
};
// Resume once this much unscaled time has passed (never in the same frame).
struct Delay {
    std::chrono::milliseconds duration{0};
};
// Resume in the first frame in which the condition holds (checked from the next frame on).
struct WaitUntil {
    std::function<bool()> condition;
};

// A routine on a component: a coroutine that returns Routine and waits with
// `co_await NextFrame{}`, `co_await WaitSeconds{2}`, `co_await Delay{1000ms}`, `co_await WaitUntil{...}`
// or `co_await AnotherRoutine()` (resumes when that one ends).
class Routine {
public:
    struct Wake {
        enum class Kind { Now, NextFrame, ScaledTime, UnscaledTime, Condition, Child } kind = Kind::Now;
        std::int64_t afterFrame = 0;
        double until = 0;
        std::function<bool()> condition;
        std::shared_ptr<bool> childDone;
    };

    struct promise_type {
        Wake wake;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        void* owner = nullptr;  // the Component that runs it, set by the scheduler

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(Delay d);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(Routine child);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
