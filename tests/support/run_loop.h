/*
 * Lets a synchronous test wait for coroutine work by turning the default main context on the
 * calling thread. runTask wraps the task in a coroutine that stores its value or exception in
 * locals, pumps until that wrapper reports the end, then returns or rethrows.
 */
#pragma once
// Drives the GLib main loop until a task finishes, for tests.
#include <glib.h>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "core/spawn.h"
#include "core/task.h"

namespace pelmora::test {

// Iterates the default main context until `done()` holds or the deadline passes.
template <typename Pred> bool pumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The iteration does not block, so the deadline is still checked when no event comes.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

inline void pumpFor(std::chrono::milliseconds d) {
    auto end = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < end)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

template <typename T> T runTask(Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    bool finished = false;
    std::exception_ptr error;
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    // State goes in as parameters, not captures: the lambda object dies with this statement, while
    // parameters live on in the coroutine frame.
    spawn([](Task<T> t, bool& fin, std::exception_ptr& err, std::optional<Stored>& out) -> Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                out.emplace(true);
            } else {
                out.emplace(co_await std::move(t));
            }
        } catch (...) {
            err = std::current_exception();
        }
        // Set last, so the result is already stored when the pump stops.
        fin = true;
    }(std::move(task), finished, error, value));
    if (!pumpUntil([&] { return finished; }, limit)) throw std::runtime_error("task did not finish in time");
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}

}  // namespace pelmora::test
