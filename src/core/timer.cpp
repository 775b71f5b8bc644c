#include "core/timer.h"

#include <glib.h>

#include "core/completion.h"

namespace pelmora {
namespace {
gboolean resumeOnce(gpointer data) {
    auto* done = static_cast<Completion<void>*>(data);
    done->resolve();
    delete done;
    return G_SOURCE_REMOVE;
}
}  // namespace

Task<void> sleepFor(std::chrono::milliseconds delay) {
    Completion<void> done;
    g_timeout_add(static_cast<guint>(delay.count()), resumeOnce, new Completion<void>(done));
    co_await done;
}

Task<void> nextIdle() {
    Completion<void> done;
    g_idle_add(resumeOnce, new Completion<void>(done));
    co_await done;
}

}  // namespace pelmora
