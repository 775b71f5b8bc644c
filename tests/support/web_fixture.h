#pragma once
// A real WebKit view (ephemeral session) in an offscreen window, for web tests.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "platform/linux/webkit_web_view.h"
#include "support/run_loop.h"

namespace pelmora::test {

class WebFixture {
public:
    WebFixture() : factory_(true) {
        controller = factory_.createController({.onCreated = {}, .onLoadFinished = [this](auto u) {
                                                    ++loads;
                                                    lastLoaded = u;
                                                }});
        jar = factory_.cookieJar();
        window_ = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window_), 1200, 900);
        gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(controller->view()));
        gtk_window_present(GTK_WINDOW(window_));
    }
    ~WebFixture() {
        gtk_window_set_child(GTK_WINDOW(window_), nullptr);
        gtk_window_destroy(GTK_WINDOW(window_));
    }
    // Loads HTML under the address it imitates and waits for the load to finish.
    bool loadHtml(const std::string& html, const std::string& baseUri) {
        int before = loads;
        webkit_web_view_load_html(controller->view(), html.c_str(), baseUri.c_str());
        return pumpUntil([&] { return loads > before; });
    }
    ScriptValue eval(const std::string& js) { return runTask(controller->evaluateJavascript(js, {})); }

    std::shared_ptr<WebKitWebViewController> controller;
    std::shared_ptr<CookieJar> jar;
    int loads = 0;
    std::optional<std::string> lastLoaded;

private:
    WebKitWebViewFactory factory_;
    GtkWidget* window_;
};

}  // namespace pelmora::test
