/*
 * Shows a web view in its own GTK window and records finished loads in `loads` and `lastLoaded`.
 */
#include "web_page_window.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace pelmora {

WebPageWindow::WebPageWindow() : factory_(true) {
    // The callback captures a raw `this`, so it is valid only while this object lives.
    controller = factory_.createController({.onCreated = {}, .onLoadFinished = [this](std::optional<std::string> u) {
                                                ++loads;
                                                lastLoaded = std::move(u);
                                            }});
    window_ = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window_), 1200, 900);
    gtk_window_set_child(GTK_WINDOW(window_), GTK_WIDGET(controller->view()));
    gtk_window_present(GTK_WINDOW(window_));
}

WebPageWindow::~WebPageWindow() {
    // Unparents the view before the window goes, since `controller` is shared and may outlive it.
    gtk_window_set_child(GTK_WINDOW(window_), nullptr);
    gtk_window_destroy(GTK_WINDOW(window_));
}

void WebPageWindow::startLoadingHtml(const std::string& html, const std::string& baseUri) {
    // Passed as a C string, so HTML ends at its first NUL.
    webkit_web_view_load_html(controller->view(), html.c_str(), baseUri.c_str());
}

}  // namespace pelmora
