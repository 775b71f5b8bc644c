// pelmora [--route PATH] [URL]
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/theme.h"
#include "core/renderer_choice.h"
#include "main_window.h"
#include "passport_command.h"
#include "register_generated_plugins.h"

namespace {

constexpr const char* kUsage =
    "Usage: pelmora [--route PATH] [URL]\n"
    "       pelmora passport [--text] IMAGE...   read passport images, one JSON line each\n"
    "  URL           open this address first (instead of the startup bookmark)\n"
    "  --route PATH  open a screen: / (browser, the default) or /profiles\n";

struct CommandLine {
    std::string route = "/";
    std::optional<std::string> url;
    bool help = false;
    std::string error;
};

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
    if (argc >= 2 && std::string(argv[1]) == "passport")
        return pelmora::runPassportCommand(std::vector<std::string>(argv + 2, argv + argc));
    // Usage and command-line faults are answered here, without a display or a session bus.
    if (auto c = parse({argv, argv + argc}); c.help) {
        std::cout << kUsage;
        return 0;
    } else if (!c.error.empty()) {
        std::cerr << c.error << "\n" << kUsage;
        return 2;
    }
    pelmora::chooseRenderers();
    auto app = Gtk::Application::create("app.pelmora.Pelmora", Gio::Application::Flags::HANDLES_COMMAND_LINE);
    std::unique_ptr<pelmora::MainWindow> window;

    app->signal_command_line().connect(
        [&](const Glib::RefPtr<Gio::ApplicationCommandLine>& cl) -> int {
            int n = 0;
            char** raw = cl->get_arguments(n);
            std::vector<std::string> args(raw, raw + n);
            g_strfreev(raw);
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
                pelmora::applyTheme();
                auto ctx = std::make_unique<pelmora::AppContext>();
                ctx->initialUrl = c.url;
                pelmora::RegisterGeneratedPlugins(ctx->platform, [&]() -> GtkWindow* {
                    return window ? GTK_WINDOW(window->gobj()) : nullptr;
                });
                window = std::make_unique<pelmora::MainWindow>(std::move(ctx), c.route);
                app->add_window(*window);
                window->signal_hide().connect([&] { window.reset(); });
            } else if (c.url) {
                // A second start hands its address to the running window.
                window->routeStack().openUrl(*c.url);
            } else {
                window->routeStack().navigate(c.route);
            }
            window->present();
            return 0;
        },
        false);
    return app->run(argc, argv);
}
