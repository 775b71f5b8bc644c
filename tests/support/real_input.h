#pragma once
// Input the way a user gives it: XTest events from the X server (xdotool), which reach the web
// view through GTK like a real mouse, so the page sees trusted events with user activation.
// Page scripts cannot make such events; dispatchEvent and element.click() make untrusted ones.
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/webkit_web_view.h"
#include "support/run_loop.h"

namespace pelmora::test {

// Runs xdotool with `args` and keeps this process's main loop turning meanwhile: the events
// come back through it.
inline void runXdotool(std::vector<std::string> args) {
    std::vector<const char*> argv{"xdotool"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GError* err = nullptr;
    GSubprocess* p = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &err);
    if (!p) throw std::runtime_error(err->message);
    bool done = false;
    g_subprocess_wait_async(
        p, nullptr, [](GObject*, GAsyncResult*, gpointer d) { *static_cast<bool*>(d) = true; }, &done);
    const bool ok = pumpUntil([&] { return done; }, std::chrono::seconds(10)) && g_subprocess_get_successful(p);
    g_object_unref(p);
    if (!ok) throw std::runtime_error("xdotool " + args.back() + " failed");
    pumpFor(std::chrono::milliseconds(100));
}

// Presses `keys` in `window` as the keyboard would: xdotool's names, one press per word
// ("ctrl+f", "Escape", "v i s a").
inline void realKeys(GtkWidget* window, const std::string& keys) {
    const auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window)));
    const std::string w = std::to_string(xid);
    // Raised and focused first: other test processes may have windows on the same display.
    std::vector<std::string> args{"windowraise", w, "windowfocus", "--sync", w, "key", "--clearmodifiers"};
    for (std::size_t at = 0; at < keys.size();) {
        const auto space = std::min(keys.find(' ', at), keys.size());
        if (space > at) args.push_back(keys.substr(at, space - at));
        at = space + 1;
    }
    runXdotool(std::move(args));
}

// Clicks the middle of the first element matching `selector` in the view's page.
inline void realClick(WebKitWebViewController& controller, const std::string& selector) {
    auto box = runTask(controller.evaluateJavascript(
        "(() => { const e = document.querySelector(" + nlohmann::json(selector).dump() +
            "); if (!e) return null; e.scrollIntoView({block: 'center'});"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()",
        {}));
    if (!box || !box->is_array()) throw std::runtime_error("nothing to click at " + selector);
    GtkWidget* view = GTK_WIDGET(controller.view());
    GtkNative* native = gtk_widget_get_native(view);
    graphene_point_t inView = GRAPHENE_POINT_INIT((*box)[0].get<float>(), (*box)[1].get<float>()), inWindow;
    if (!gtk_widget_compute_point(view, GTK_WIDGET(native), &inView, &inWindow))
        throw std::runtime_error("the web view is not in a window");
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    const auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
    const std::string window = std::to_string(xid);
    const std::string x = std::to_string(static_cast<int>(inWindow.x + sx));
    const std::string y = std::to_string(static_cast<int>(inWindow.y + sy));
    // Raised first: other test processes may have windows on the same display.
    const char* argv[] = {"xdotool", "windowraise", window.c_str(), "mousemove", "--window",
                          window.c_str(), x.c_str(), y.c_str(), "click", "1", nullptr};
    // The events come back through this process's main loop: keep it turning while xdotool runs.
    GError* err = nullptr;
    GSubprocess* p = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &err);
    if (!p) throw std::runtime_error(err->message);
    bool done = false;
    g_subprocess_wait_async(
        p, nullptr, [](GObject*, GAsyncResult*, gpointer d) { *static_cast<bool*>(d) = true; }, &done);
    if (!pumpUntil([&] { return done; }, std::chrono::seconds(10)) || !g_subprocess_get_successful(p)) {
        g_object_unref(p);
        throw std::runtime_error("xdotool could not click at " + x + "," + y);
    }
    g_object_unref(p);
    pumpFor(std::chrono::milliseconds(50));
}

}  // namespace pelmora::test
