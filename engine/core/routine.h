#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/coroutine.h"

namespace engine {

// What a suspended routine waits for. Only the outermost routine of an await chain holds one.
struct RoutineWait {
    enum class Kind { Running, ScaledTime, RealTime, NextFrame, Condition, EndOfFrame, Event };
    Kind kind = Kind::Running;
    double until = 0;  // time at which a timed wait is over
    uint64_t sinceFrame = 0;
    std::function<bool()> condition;
    // Events: set by the source once its result is there. The waiting routine shares it, so a
    // routine stopped mid-wait leaves nothing behind that the source could reach.
    std::shared_ptr<const bool> happened;
};

// A timed sequence written as a C++20 coroutine. It is started by a component
// (Component::StartRoutine) or awaited by another routine; it does nothing on its own.
class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct promise_type {
        promise_type* root = this;
        Handle leaf;  // root only: the routine of the chain that is waiting now
        RoutineWait wait;
        co::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            co::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : co::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine starts it and resumes the awaiting one when it has finished. The awaiter
    // owns the child's frame, so stopping the parent also ends the child.
    struct ChildAwaiter {
        Handle child;
        explicit ChildAwaiter(Handle h) : child(h) {}
        ChildAwaiter(ChildAwaiter&& other) noexcept : child(std::exchange(other.child, {})) {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child; }
        co::coroutine_handle<> await_suspend(Handle parent) noexcept {
            auto& p = child.promise();
            p.continuation = parent;
            p.root = parent.promise().root;
            return child;
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Fills in the wait of a suspending routine from the engine's clock.
void BeginWait(Routine::Handle waiting, RoutineWait wait);
bool ConditionHolds(const std::function<bool()>& condition);
}  // namespace detail

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::BeginWait(h, std::move(wait)); }
    void await_resume() const noexcept {}
};

struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return detail::ConditionHolds(condition); }
    void await_suspend(Routine::Handle h) {
        detail::BeginWait(h, {RoutineWait::Kind::Condition, 0, 0, std::move(condition)});
    }
    void await_resume() const noexcept {}
};

// Waits until an event's flag is set. The routine resumes in the next pass over the routines, at
// the latest at the end of the frame in which the event happened; sources build their awaiter on
// it and read their result in await_resume.
struct EventAwaiter {
    std::shared_ptr<const bool> happened;
    bool await_ready() const noexcept { return *happened; }
    void await_suspend(Routine::Handle h) {
        RoutineWait wait;
        wait.kind = RoutineWait::Kind::Event;
        wait.happened = happened;
        detail::BeginWait(h, std::move(wait));
    }
};

// Seconds of scaled time; stands still while the time scale is 0.
WaitAwaiter Wait(float seconds);
// Seconds of real time, whatever the time scale.
WaitAwaiter WaitRealtime(float seconds);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
// Tested at once, then once a frame.
inline UntilAwaiter Until(std::function<bool()> condition) { return {std::move(condition)}; }

// Identifies a started routine so that it can be stopped. Empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
