#include "core/timer.h"

#include <glib.h>

#include "core/completion.h"

namespace pelmora {
namespace {

gboolean resumeOnce(gpointer data) {
    static_cast<Completion<void>*>(data)->resolve();
    return G_SOURCE_REMOVE;
}

// The source owns its copy: freed when the source goes, also when it never fired.
void dropCompletion(gpointer data) { delete static_cast<Completion<void>*>(data); }

}  // namespace

Task<void> sleepFor(std::chrono::milliseconds delay) {
    Completion<void> done;
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), resumeOnce, new Completion<void>(done),
                       dropCompletion);
    co_await done;
}

Task<void> nextIdle() {
    Completion<void> done;
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, resumeOnce, new Completion<void>(done), dropCompletion);
    co_await done;
}

}  // namespace pelmora
