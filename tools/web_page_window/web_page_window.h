#pragma once
// A real web view (ephemeral session) alone in a 1200x900 window: for the tools, benchmarks and
// tests that drive a page without the browser screen.
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/webkit_web_view.h"

namespace pelmora {

class WebPageWindow {
public:
    WebPageWindow();
    ~WebPageWindow();
    WebPageWindow(const WebPageWindow&) = delete;
    WebPageWindow& operator=(const WebPageWindow&) = delete;

    // Starts loading HTML under the address it imitates; `loads` goes up when it has finished.
    void startLoadingHtml(const std::string& html, const std::string& baseUri);
    std::shared_ptr<CookieJar> cookieJar() { return factory_.cookieJar(); }

    std::shared_ptr<WebKitWebViewController> controller;
    int loads = 0;
    std::optional<std::string> lastLoaded;

private:
    WebKitWebViewFactory factory_;
    _GtkWidget* window_;
};

}  // namespace pelmora
