#pragma once
// Runs a flow against in-memory fakes to its end on the calling thread (they never suspend).
#include <glib.h>

#include <exception>
#include <optional>

#include "core/spawn.h"
#include "core/task.h"

namespace pelmora::fuzz {

// The flow's exception, if it ended with one; aborts when the flow did not finish.
template <typename T> std::exception_ptr runToEnd(Task<T> task, std::optional<T>* out = nullptr) {
    bool finished = false;
    std::exception_ptr error;
    spawn([](Task<T> t, bool& fin, std::exception_ptr& err, std::optional<T>* o) -> Task<void> {
        try {
            auto v = co_await std::move(t);
            if (o) o->emplace(std::move(v));
        } catch (...) {
            err = std::current_exception();
        }
        fin = true;
    }(std::move(task), finished, error, out));
    for (int i = 0; !finished && i < 1000; ++i) g_main_context_iteration(nullptr, FALSE);
    if (!finished) std::abort();
    return error;
}

inline std::exception_ptr runToEnd(Task<void> task) {
    bool finished = false;
    std::exception_ptr error;
    spawn([](Task<void> t, bool& fin, std::exception_ptr& err) -> Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            err = std::current_exception();
        }
        fin = true;
    }(std::move(task), finished, error));
    for (int i = 0; !finished && i < 1000; ++i) g_main_context_iteration(nullptr, FALSE);
    if (!finished) std::abort();
    return error;
}

}  // namespace pelmora::fuzz
