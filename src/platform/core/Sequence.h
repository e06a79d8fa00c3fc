#pragma once
// Timed sequences: C++20 coroutines that wait in game time between their steps.
//
//   Sequence Blink() {
//       light->SetActive(false);
//       co_await WaitForSeconds(0.5f);
//       light->SetActive(true);
//   }
//   StartCoroutine(Blink());
//
// A sequence runs at once up to its first wait, then resumes in the sequences phase of the frame
// in which its wait is over. It stops when its behaviour's object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace lw {

class Sequence {
public:
    struct promise_type {
        double resumeAt = 0.0;       // game time at which the wait ends, in s
        bool realtime = false;       // wait in unscaled time
        uint64_t resumeFrame = 0;    // never resume in the frame that suspended

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Suspends the sequence for the given game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends the sequence for the given real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Suspends the sequence until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace lw
