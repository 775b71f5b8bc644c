#pragma once
// One bridge from a GIO-style asynchronous call (foo_async + foo_finish) to a Task.
#include <gio/gio.h>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/completion.h"
#include "core/task.h"

namespace pelmora {

// `start(callback, userData)` begins the call, passing both on to the _async function;
// `finish(source, result)` runs in the callback: it calls the _finish function and returns
// the value (or throws, e.g. GLibError). The task resumes with what `finish` made of it.
// Both callables may capture by reference: the awaiting coroutine outlives the call.
template <typename T, typename Start, typename Finish> Task<T> gioAsync(Start start, Finish finish) {
    struct Pending {
        Completion<T> done;
        Finish finish;
    };
    Completion<T> done;
    start(
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Pending> p(static_cast<Pending*>(data));
            try {
                if constexpr (std::is_void_v<T>) {
                    p->finish(source, result);
                    p->done.resolve();
                } else {
                    p->done.resolve(p->finish(source, result));
                }
            } catch (...) {
                p->done.fail(std::current_exception());
            }
        },
        static_cast<gpointer>(new Pending{done, std::move(finish)}));
    co_return co_await done;
}

}  // namespace pelmora
