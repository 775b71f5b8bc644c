#include "platform/linux/subprocess_runner.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/gio_async.h"
#include "core/glib_error.h"
#include "core/gobject_ptr.h"

namespace pelmora {

struct ChildLimits {
    std::vector<std::string> environment;  // "NAME=value", the child's whole environment
    rlim_t addressSpace = 0;               // bytes; 0: none
    rlim_t cpuSeconds = 0;                 // 0: none
};

namespace {

// Runs in the forked child before exec: only async-signal-safe calls.
void childSetup(gpointer data) {
    // Its own process group, so that a time limit ends whatever the child started as well.
    setpgid(0, 0);
    const auto* limits = static_cast<const ChildLimits*>(data);
    if (!limits) return;
    if (limits->addressSpace) {
        rlimit as{limits->addressSpace, limits->addressSpace};
        setrlimit(RLIMIT_AS, &as);
    }
    if (limits->cpuSeconds) {
        // SIGXCPU at the limit (a clear reason), SIGKILL a second later if that is caught.
        rlimit cpu{limits->cpuSeconds, limits->cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    // A crash must not leave the outside file's decoded contents in a core file.
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
}

std::vector<std::string> keptEnvironment(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& name : names)
        if (const char* value = g_getenv(name.c_str())) out.push_back(name + "=" + value);
    return out;
}

std::optional<std::string> programPath(const std::string& name) {
    GCharPtr found(g_find_program_in_path(name.c_str()));
    if (!found) return std::nullopt;
    return std::string(found.get());
}

// What the time-limit timer shares with the run: the child's group and the cancellable it trips.
struct Limit {
    GObjectPtr<GCancellable> cancel{g_cancellable_new()};
    pid_t group = 0;
    guint timer = 0;
    bool reached = false;

    void stop() {
        if (timer) g_source_remove(std::exchange(timer, 0));
    }
};

using LimitPtr = std::shared_ptr<Limit>;

gboolean onTimeLimit(gpointer data) {
    auto& limit = *static_cast<LimitPtr*>(data);
    limit->timer = 0;
    limit->reached = true;
    // The whole group: a child may have started helpers that hold the pipes open.
    if (limit->group > 0) kill(-limit->group, SIGKILL);
    g_cancellable_cancel(limit->cancel.get());
    return G_SOURCE_REMOVE;
}

std::string takeBytes(GBytes* b) {
    std::unique_ptr<GBytes, GFreeWith<g_bytes_unref>> owned(b);
    if (!b) return {};
    gsize n = 0;
    auto* p = static_cast<const char*>(g_bytes_get_data(b, &n));
    return std::string(p ? p : "", n);
}

// Reads both pipes to their end.
Task<std::pair<std::string, std::string>> communicate(GSubprocess* proc, GCancellable* cancel) {
    co_return co_await gioAsync<std::pair<std::string, std::string>>(
        [&](GAsyncReadyCallback cb, gpointer data) { g_subprocess_communicate_async(proc, nullptr, cancel, cb, data); },
        [](GObject* source, GAsyncResult* res) {
            GBytes *out = nullptr, *err = nullptr;
            GError* e = nullptr;
            if (!g_subprocess_communicate_finish(G_SUBPROCESS(source), res, &out, &err, &e)) throw GLibError(e);
            return std::pair(takeBytes(out), takeBytes(err));
        });
}

// Waits for the child to end, without blocking the loop; its exit code (128 + signal when killed).
Task<int> waitForExit(GSubprocess* proc, GCancellable* cancel) {
    co_return co_await gioAsync<int>(
        [&](GAsyncReadyCallback cb, gpointer data) { g_subprocess_wait_async(proc, cancel, cb, data); },
        [](GObject* source, GAsyncResult* res) {
            auto* p = G_SUBPROCESS(source);
            GError* e = nullptr;
            if (!g_subprocess_wait_finish(p, res, &e)) throw GLibError(e);
            return g_subprocess_get_if_exited(p) ? g_subprocess_get_exit_status(p) : 128 + g_subprocess_get_term_sig(p);
        });
}

}  // namespace

Task<ProcessResult> SubprocessRunner::run(std::vector<std::string> argv,
                                          std::optional<std::chrono::milliseconds> timeLimit) {
    return start(std::move(argv), timeLimit, nullptr);
}

Task<bool> SubprocessRunner::sandboxWorks() {
    if (!workingSandbox_) {
        std::string works;
        if (auto sandbox = programPath(sandboxProgram_); sandbox && !sandboxProgram_.empty()) {
            try {
                auto trial = BubblewrapSandbox(*sandbox).wrap({"/usr/bin/true"}, {});
                auto result = co_await start(std::move(trial), std::chrono::seconds(10), nullptr);
                if (result.exitCode == 0) works = *sandbox;
            } catch (const std::exception&) {
                // Cannot start or too slow: not usable.
            }
        }
        workingSandbox_ = works;
    }
    co_return !workingSandbox_->empty();
}

Task<ProcessResult> SubprocessRunner::runConfined(std::vector<std::string> argv,
                                                  std::optional<std::chrono::milliseconds> timeLimit,
                                                  ProcessConfinement confinement) {
    if (argv.empty()) throw std::invalid_argument("empty command");
    ChildLimits limits;
    limits.environment = keptEnvironment(confinement.keptEnvironment);
    limits.addressSpace = confinement.maxAddressSpaceBytes;
    limits.cpuSeconds = static_cast<rlim_t>(std::max<std::int64_t>(0, confinement.maxCpuTime.count()));
    // A program that cannot be found starts nothing: its start failure passes as with run().
    if (auto program = programPath(argv[0]); program && co_await sandboxWorks()) {
        argv[0] = *program;
        argv = BubblewrapSandbox(*workingSandbox_).wrap(argv, confinement.readablePaths);
    }
    co_return co_await start(std::move(argv), timeLimit, &limits);
}

Task<ProcessResult> SubprocessRunner::start(std::vector<std::string> argv,
                                            std::optional<std::chrono::milliseconds> timeLimit,
                                            const ChildLimits* limits) {
    if (argv.empty()) throw std::invalid_argument("empty command");
    std::vector<const char*> args;
    for (auto& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);

    GObjectPtr<GSubprocessLauncher> launcher(g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
    g_subprocess_launcher_set_child_setup(launcher.get(), childSetup, const_cast<ChildLimits*>(limits), nullptr);
    if (limits) {
        std::vector<const char*> env;
        for (auto& e : limits->environment) env.push_back(e.c_str());
        env.push_back(nullptr);
        g_subprocess_launcher_set_environ(launcher.get(), const_cast<gchar**>(env.data()));
    }
    GError* err = nullptr;
    GObjectPtr<GSubprocess> proc(g_subprocess_launcher_spawnv(launcher.get(), args.data(), &err));
    if (!proc) throw GLibError(err);

    auto limit = std::make_shared<Limit>();
    // No identifier: the child has already ended, and there is nothing to stop.
    if (const char* id = g_subprocess_get_identifier(proc.get())) limit->group = static_cast<pid_t>(std::atol(id));
    if (timeLimit) {
        limit->timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeLimit->count()), onTimeLimit,
                                          new LimitPtr(limit), [](gpointer p) { delete static_cast<LimitPtr*>(p); });
    }
    ProcessResult result;
    std::exception_ptr failure;
    try {
        std::tie(result.out, result.err) = co_await communicate(proc.get(), limit->cancel.get());
        // Both pipes are closed, but the child may still be running.
        result.exitCode = co_await waitForExit(proc.get(), limit->cancel.get());
    } catch (...) {
        failure = std::current_exception();
    }
    limit->stop();
    if (limit->reached) throw ProcessTimedOut("the program was still running at its time limit and was stopped");
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

}  // namespace pelmora
