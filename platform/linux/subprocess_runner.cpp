/*
 * Starts a command with GIO and hands back its output and exit code through a coroutine. run()
 * spawns the child and suspends on a Completion; GIO's callback collects both pipes, works out the
 * exit code and resolves or fails that Completion. A command that can't start throws from run()
 * itself, while a failed read arrives through the await.
 */
#include "platform/linux/subprocess_runner.h"

#include <gio/gio.h>

#include <stdexcept>

#include "core/completion.h"
#include "core/glib_error.h"

namespace pelmora {

Task<ProcessResult> SubprocessRunner::run(std::vector<std::string> argv) {
    if (argv.empty()) throw std::invalid_argument("empty command");
    std::vector<const char*> args;
    for (auto& a : argv) args.push_back(a.c_str());
    // g_subprocess_newv finds the end of the arguments by this null.
    args.push_back(nullptr);
    GError* err = nullptr;
    GSubprocess* proc = g_subprocess_newv(
        args.data(),
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
        &err);
    if (!proc) throw GLibError(err);

    // Carries what the callback needs past the call below; the callback deletes it.
    struct Ctx {
        Completion<ProcessResult> done;
        GSubprocess* proc;
    };
    Completion<ProcessResult> done;
    g_subprocess_communicate_async(
        proc, nullptr, nullptr,
        [](GObject*, GAsyncResult* res, gpointer data) {
            auto* c = static_cast<Ctx*>(data);
            GBytes *out = nullptr, *errb = nullptr;
            GError* e = nullptr;
            if (!g_subprocess_communicate_finish(c->proc, res, &out, &errb, &e)) {
                c->done.fail(std::make_exception_ptr(GLibError(e)));
            } else {
                ProcessResult r;
                auto take = [](GBytes* b) {
                    if (!b) return std::string();
                    gsize n = 0;
                    auto* p = static_cast<const char*>(g_bytes_get_data(b, &n));
                    // Empty GBytes may return a null pointer, which std::string must not be given.
                    std::string s(p ? p : "", n);
                    g_bytes_unref(b);
                    return s;
                };
                r.out = take(out);
                r.err = take(errb);
                // communicate() returns once both pipes closed; the child may still be exiting.
                g_subprocess_wait(c->proc, nullptr, nullptr);
                if (g_subprocess_get_if_exited(c->proc)) r.exitCode = g_subprocess_get_exit_status(c->proc);
                else r.exitCode = 128 + g_subprocess_get_term_sig(c->proc);
                c->done.resolve(std::move(r));
            }
            // Reached on success and failure alike: drops the reference from g_subprocess_newv.
            g_object_unref(c->proc);
            delete c;
        },
        new Ctx{done, proc});
    co_return co_await done;
}

}  // namespace pelmora
