#include "platform/linux/subprocess_runner.h"

#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/completion.h"
#include "core/glib_error.h"

namespace pelmora {

namespace {

// One child's run, shared by the pipe reader, the exit wait and the time-limit timer.
struct Run {
    Completion<ProcessResult> done;
    GSubprocess* proc = nullptr;
    GCancellable* cancel = g_cancellable_new();
    pid_t group = 0;
    guint timer = 0;
    ProcessResult result;

    ~Run() {
        g_object_unref(cancel);
        if (proc) g_object_unref(proc);
    }
};

using RunPtr = std::shared_ptr<Run>;

std::string takeBytes(GBytes* b) {
    if (!b) return {};
    gsize n = 0;
    auto* p = static_cast<const char*>(g_bytes_get_data(b, &n));
    std::string s(p ? p : "", n);
    g_bytes_unref(b);
    return s;
}

void finish(const RunPtr& run, GError* error) {
    if (run->timer) {
        g_source_remove(run->timer);
        run->timer = 0;
    }
    if (error) run->done.fail(std::make_exception_ptr(GLibError(error)));
    else run->done.resolve(std::move(run->result));
}

void onExited(GObject*, GAsyncResult* res, gpointer data) {
    std::unique_ptr<RunPtr> run(static_cast<RunPtr*>(data));
    GError* e = nullptr;
    if (!g_subprocess_wait_finish((*run)->proc, res, &e)) return finish(*run, e);
    GSubprocess* proc = (*run)->proc;
    (*run)->result.exitCode = g_subprocess_get_if_exited(proc) ? g_subprocess_get_exit_status(proc)
                                                               : 128 + g_subprocess_get_term_sig(proc);
    finish(*run, nullptr);
}

void onOutputRead(GObject*, GAsyncResult* res, gpointer data) {
    std::unique_ptr<RunPtr> run(static_cast<RunPtr*>(data));
    GBytes *out = nullptr, *err = nullptr;
    GError* e = nullptr;
    if (!g_subprocess_communicate_finish((*run)->proc, res, &out, &err, &e)) return finish(*run, e);
    (*run)->result.out = takeBytes(out);
    (*run)->result.err = takeBytes(err);
    // Both pipes are closed, but the child may still be running: wait without blocking the loop.
    g_subprocess_wait_async((*run)->proc, (*run)->cancel, onExited, new RunPtr(*run));
}

gboolean onTimeLimit(gpointer data) {
    auto& run = *static_cast<RunPtr*>(data);
    run->timer = 0;
    // The whole group: a child may have started helpers that hold the pipes open.
    if (run->group > 0) kill(-run->group, SIGKILL);
    g_cancellable_cancel(run->cancel);
    run->done.fail(ProcessTimedOut("the program was still running at its time limit and was stopped"));
    return G_SOURCE_REMOVE;
}

}  // namespace

Task<ProcessResult> SubprocessRunner::run(std::vector<std::string> argv,
                                          std::optional<std::chrono::milliseconds> timeLimit) {
    if (argv.empty()) throw std::invalid_argument("empty command");
    std::vector<const char*> args;
    for (auto& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);

    GSubprocessLauncher* launcher = g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
    // Its own process group, so that a time limit ends whatever the child started as well.
    g_subprocess_launcher_set_child_setup(launcher, [](gpointer) { setpgid(0, 0); }, nullptr, nullptr);
    GError* err = nullptr;
    GSubprocess* proc = g_subprocess_launcher_spawnv(launcher, args.data(), &err);
    g_object_unref(launcher);
    if (!proc) throw GLibError(err);

    auto run = std::make_shared<Run>();
    run->proc = proc;
    // No identifier: the child has already ended, and there is nothing to stop.
    if (const char* id = g_subprocess_get_identifier(proc)) run->group = static_cast<pid_t>(std::atol(id));
    if (timeLimit) {
        run->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeLimit->count()), onTimeLimit,
                                        new RunPtr(run), [](gpointer p) { delete static_cast<RunPtr*>(p); });
    }
    g_subprocess_communicate_async(proc, nullptr, run->cancel, onOutputRead, new RunPtr(run));
    Completion<ProcessResult> done = run->done;
    co_return co_await done;
}

}  // namespace pelmora
