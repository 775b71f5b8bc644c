// pelmora [--route PATH] [URL]  |  pelmora passport ...  |  pelmora profiles ...
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/theme.h"
#include "app/window_actions.h"
#include "core/i18n.h"
#include "core/install_paths.h"
#include "core/renderer_choice.h"
#include "core/spawn.h"
#include "features/profiles/profiles_command.h"
#include "main_window.h"
#include "passport_command.h"
#include "platform/linux/libsecret_store.h"
#include "platform/linux/sqlite_key_value_store.h"
#include "profile_session.h"
#include "profiles_cli.h"
#include "register_generated_plugins.h"

namespace {

constexpr const char* kUsage =
    "Usage: pelmora [--route PATH] [URL]\n"
    "       pelmora passport [--text] IMAGE...   read passport images, one JSON line each\n"
    "       pelmora passport --from-text FILE...  the same from recogniser output saved in FILE\n"
    "       pelmora profiles list|add FILE|remove ID|export   the stored profiles (see --help)\n"
    "  URL           open this address first (instead of the startup bookmark)\n"
    "  --route PATH  open a screen: / (browser, the default), /profiles or /trips\n";

// The defaults describe a plain start: browser screen, no address, no error.
struct CommandLine {
    std::string route = "/";
    std::optional<std::string> url;
    bool help = false;
    std::string error;
};

// Both ways of starting use this id, so GApplication sees them as one application and passes a
// later start's arguments to the process already running.
constexpr const char* kAppId = "app.pelmora.Pelmora";

// The program's own name is at index 0, so the command word is at index 1.
bool isProfilesCommand(const std::vector<std::string>& args) { return args.size() >= 2 && args[1] == "profiles"; }

// `pelmora profiles ...` without a window: a running Pelmora answers it (so the two never write
// the vault at once); when none runs, this process does, without a display.
int runProfilesCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 2, argv + argc);
    // Checked before any application object exists, so a wrong command needs no session bus. A
    // lone "--help" exits with 0, any other malformed call with 2.
    if (!pelmora::profilesArgumentsWellFormed(args)) {
        std::cerr << pelmora::ProfilesCommand::kUsage;
        return args.size() == 1 && (args[0] == "-h" || args[0] == "--help") ? 0 : 2;
    }
    // The plain Gio class is enough for the single-instance behaviour and needs no display.
    auto app = Gio::Application::create(kAppId, Gio::Application::Flags::HANDLES_COMMAND_LINE);
    pelmora::AppContext ctx;
    ctx.platform.keyValueStores = std::make_shared<pelmora::SqliteKeyValueStoreFactory>();
    ctx.platform.secrets = std::make_shared<pelmora::LibsecretStore>();
    pelmora::ProfileSession session(ctx);
    std::optional<int> status;
    app->signal_command_line().connect(
        [&](const Glib::RefPtr<Gio::ApplicationCommandLine>& cl) -> int {
            int n = 0;
            char** raw = cl->get_arguments(n);
            std::vector<std::string> a(raw, raw + n);
            g_strfreev(raw);
            // While this process holds the application id, an ordinary start is delivered here
            // too. It has no window to offer, so it turns that start away with exit code 1.
            if (!isProfilesCommand(a)) {
                cl->printerr("Pelmora is busy with a profiles command; start it again in a moment.\n");
                return 1;
            }
            pelmora::runProfilesCommandLine(app, cl, ctx, session, status);
            return 0;
        },
        false);
    // When another Pelmora is already running, this forwards the arguments and returns its exit
    // code; status then stays empty and rc is used. The handler's references to the locals above
    // hold because run() returns before they are destroyed.
    const int rc = app->run(argc, argv);
    return status.value_or(rc);
}

// The last value wins when a route or an address is given more than once. "--route=/trips" is cut
// after its 8 leading characters, leaving "/trips". A "--route" with nothing after it falls
// through to the unknown option branch.
CommandLine parse(const std::vector<std::string>& args) {
    CommandLine c;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const auto& a = args[i];
        if (a == "-h" || a == "--help") c.help = true;
        else if (a == "--route" && i + 1 < args.size()) c.route = args[++i];
        else if (a.rfind("--route=", 0) == 0) c.route = a.substr(8);
        else if (!a.empty() && a[0] == '-') c.error = "unknown option " + a;
        else c.url = a;
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first so that the command-line modes below have translations as well.
    pelmora::initTranslations(pelmora::localeDirFor(pelmora::runningProgramDir()));
    if (argc >= 2 && std::string(argv[1]) == "passport")
        return pelmora::runPassportCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (isProfilesCommand({argv, argv + argc})) return runProfilesCommand(argc, argv);
    // Usage and command-line faults are answered here, without a display or a session bus.
    if (auto c = parse({argv, argv + argc}); c.help) {
        std::cout << kUsage;
        return 0;
    } else if (!c.error.empty()) {
        std::cerr << c.error << "\n" << kUsage;
        return 2;
    }
    pelmora::chooseRenderers();
    auto app = Gtk::Application::create(kAppId, Gio::Application::Flags::HANDLES_COMMAND_LINE);
    // Startup is emitted only in the process that becomes the running instance, not in one that
    // merely forwards its arguments.
    app->signal_startup().connect([&app] {
        app->add_action("quit", [&app] { app->quit(); });
        pelmora::setWindowAccels(*app);
    });
    std::unique_ptr<pelmora::AppContext> ctx;  // one per process: the window and the profiles command share it
    std::unique_ptr<pelmora::ProfileSession> session;
    std::unique_ptr<pelmora::MainWindow> window;  // declared last: it goes before the context it uses
    std::optional<int> profilesStatus;
    // True from the first window start until its window is built; it covers the time when window
    // is still null although one is on its way.
    bool windowComing = false;

    app->signal_command_line().connect(
        [&](const Glib::RefPtr<Gio::ApplicationCommandLine>& cl) -> int {
            int n = 0;
            char** raw = cl->get_arguments(n);
            std::vector<std::string> args(raw, raw + n);
            g_strfreev(raw);
            // Built on the first command line rather than before run(), so a start that only
            // forwards its arguments never creates a context or session.
            if (!ctx) {
                pelmora::applyTheme();
                ctx = std::make_unique<pelmora::AppContext>();
                // Looks the window up at each call, because it does not exist yet at this point
                // and may be closed and rebuilt later.
                pelmora::RegisterGeneratedPlugins(ctx->platform, [&]() -> GtkWindow* {
                    return window ? GTK_WINDOW(window->gobj()) : nullptr;
                });
                session = std::make_unique<pelmora::ProfileSession>(*ctx);
            }
            // Answered with the same context and session the window uses, whether or not a window
            // is open.
            if (isProfilesCommand(args)) {
                pelmora::runProfilesCommandLine(app, cl, *ctx, *session, profilesStatus);
                return 0;
            }
            // Only raw arguments arrive from another start, so they are parsed again in this
            // process.
            auto c = parse(args);
            if (c.help) {
                cl->print(kUsage);
                return 0;
            }
            if (!c.error.empty()) {
                cl->printerr(c.error + "\n" + kUsage);
                return 2;
            }
            if (!window) {
                // Without this, a second start during the wait would build a second window.
                if (windowComing) return 0;  // the vault is still opening for the first start
                windowComing = true;
                ctx->initialUrl = c.url;
                // No window keeps the application alive yet, so without the hold run() could end
                // as soon as this handler returns.
                app->hold();
                // The window is built once the vault is open: the screens read the profiles first.
                pelmora::spawn(
                    [](Glib::RefPtr<Gtk::Application> app, pelmora::ProfileSession& session, pelmora::AppContext& ctx,
                       std::unique_ptr<pelmora::MainWindow>& window, bool& windowComing,
                       std::string route) -> pelmora::Task<void> {
                        // The lambda object may be gone when the coroutine resumes, so it captures
                        // nothing: its parameters live in the coroutine's own frame, and the
                        // references point to objects of main() that outlast run().
                        co_await session.open();
                        window = std::make_unique<pelmora::MainWindow>(ctx, route);
                        app->add_window(*window);
                        // Closing the window destroys it but leaves context and session in place,
                        // so the next start finds no window and builds a new one over the same
                        // data.
                        window->signal_hide().connect([&window] { window.reset(); });
                        windowComing = false;
                        window->present();
                        // Released only after add_window(), when the window itself keeps the
                        // application running.
                        app->release();
                    }(app, *session, *ctx, window, windowComing, c.route),
                    "open window");
                return 0;
            } else if (c.url) {
                // A second start hands its address to the running window.
                window->routeStack().openUrl(*c.url);
            } else {
                // A start without arguments carries the default route "/", so it brings the
                // running window to the browser screen. When an address is given, the branch above
                // is taken and the route is not used.
                window->routeStack().navigate(c.route);
            }
            window->present();
            return 0;
        },
        false);
    const int rc = app->run(argc, argv);
    // A status left by a profiles command takes precedence over the code returned by run().
    return profilesStatus.value_or(rc);
}
