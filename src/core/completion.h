#pragma once
// Bridges callback-style APIs (GLib async calls, signals) into Task<T>:
// the callback resolves or fails the completion; the awaiting coroutine resumes.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace pelmora {

template <typename T> class Completion {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool settled = false;
    };

public:
    Completion() : state_(std::make_shared<State>()) {}

    template <typename... A> void resolve(A&&... v) {
        if (state_->settled) return;
        state_->value.emplace(std::forward<A>(v)...);
        settle();
    }
    void fail(std::exception_ptr e) {
        if (state_->settled) return;
        state_->error = std::move(e);
        settle();
    }
    template <typename E> void fail(E e) { fail(std::make_exception_ptr(std::move(e))); }
    bool settled() const { return state_->settled; }

    auto operator co_await() const noexcept {
        struct Awaiter {
            std::shared_ptr<State> s;
            bool await_ready() const noexcept { return s->settled; }
            void await_suspend(std::coroutine_handle<> h) noexcept { s->waiter = h; }
            T await_resume() {
                if (s->error) std::rethrow_exception(s->error);
                if constexpr (!std::is_void_v<T>) return std::move(*s->value);
            }
        };
        return Awaiter{state_};
    }

private:
    void settle() {
        state_->settled = true;
        // Keep the state alive while the waiter runs: it may drop the last copy.
        auto keep = state_;
        if (auto w = std::exchange(keep->waiter, {})) w.resume();
    }
    std::shared_ptr<State> state_;
};

}  // namespace pelmora
