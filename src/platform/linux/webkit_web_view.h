#pragma once
#include <map>
#include <memory>

#include "core/gobject_ptr.h"
#include "platform/web_view.h"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace pelmora {

// WebViewController over a WebKitGTK 6.0 view.
class WebKitWebViewController : public WebViewController {
public:
    explicit WebKitWebViewController(WebKitWebView* view);  // takes a reference
    ~WebKitWebViewController() override;

    Task<void> loadUrl(std::string url) override;
    Task<void> goBack() override;
    Task<void> goForward() override;
    Task<void> reload() override;
    Task<void> reloadBypassingCache() override;
    void stopLoading() override;
    Task<bool> canGoBack() override;
    Task<bool> canGoForward() override;
    std::optional<std::string> currentUrl() const override;
    Task<ScriptValue> evaluateJavascript(std::string source, std::string world) override;
    Task<ScriptValue> callAsyncJavaScript(std::string body, std::string world) override;
    void addScriptMessageHandler(std::string name, MessageHandler handler, std::string world) override;
    double zoomLevel() const override;
    void setZoomLevel(double level) override;
    void findText(std::string text) override;
    void findNext() override;
    void findPrevious() override;
    void endFind() override;
    void showPrintDialog() override;
    // Prints the page to a PDF file at `path` with GTK's "Print to File" printer, no dialog.
    Task<void> printToPdf(std::string path);
    WebKitWebView* view() const { return view_.get(); }

private:
    struct Handler;
    GObjectPtr<WebKitWebView> view_;
    std::map<std::string, std::unique_ptr<Handler>> handlers_;
};

// Cookies of one WebKit network session.
class WebKitCookieJar : public CookieJar {
public:
    explicit WebKitCookieJar(WebKitNetworkSession* session);  // takes a reference
    Task<std::vector<Cookie>> getCookies(std::string url) override;
    Task<void> setCookie(std::string url, Cookie cookie) override;
    Task<void> removeAllCookies() override;

private:
    GObjectPtr<WebKitNetworkSession> session_;
};

// Builds WebKit views. An ephemeral factory keeps cookies and storage in memory (tests).
class WebKitWebViewFactory : public WebViewFactory {
public:
    explicit WebKitWebViewFactory(bool ephemeral = false);
    _GtkWidget* create(const std::string& firstUrl, WebViewCallbacks callbacks) override;
    std::shared_ptr<CookieJar> cookieJar() override;
    // Sends every request through an HTTP proxy (tests serve the official addresses locally).
    void useProxy(const std::string& proxyUrl);
    // A bare view with its controller, for tests that load HTML themselves.
    std::shared_ptr<WebKitWebViewController> createController(WebViewCallbacks callbacks = {});

private:
    WebKitWebView* makeView(WebViewCallbacks callbacks, std::shared_ptr<WebKitWebViewController>& out);
    GObjectPtr<WebKitNetworkSession> session_;
};

}  // namespace pelmora
