#include "core/spawn.h"

#include <cstdio>
#include <exception>

namespace pelmora {
namespace {

// Eager, self-destroying coroutine that owns a spawned flow.
struct Detached {
    struct promise_type {
        Detached get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

Detached run(Task<void> flow, std::string name) {
    std::string error;
    try {
        co_await std::move(flow);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    if (!error.empty()) std::fprintf(stderr, "pelmora: %s ended: %s\n", name.c_str(), error.c_str());
}

}  // namespace

void spawn(Task<void> flow, std::string name) { run(std::move(flow), std::move(name)); }

}  // namespace pelmora
