#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/task.h"

namespace pelmora {

struct Cookie {
    std::string name;
    std::string value;
    std::optional<std::string> domain;
    std::optional<std::string> path;
    std::optional<std::int64_t> expiresDateMs;  // absent: lives for the browsing session
    bool isSecure = false;
    bool isHttpOnly = false;
};

// A value that came back from a page script; nothing for undefined / no result.
using ScriptValue = std::optional<nlohmann::json>;

// Receives the arguments a page script posted to a named handler.
using MessageHandler = std::function<void(const std::vector<nlohmann::json>& args)>;

// The engine's answer to a search in the page: how many matches it counted (0: none), or
// that there are more than it counts.
struct FindMatches {
    unsigned count = 0;
    bool moreThanCounted = false;
};

// Handle to the one embedded web view. Every operation may throw.
class WebViewController {
public:
    // The engine stops counting matches here.
    static constexpr unsigned kMaxCountedMatches = 1000;

    virtual ~WebViewController() = default;
    virtual Task<void> loadUrl(std::string url) = 0;
    virtual Task<void> goBack() = 0;
    virtual Task<void> goForward() = 0;
    virtual Task<void> reload() = 0;
    // Fetches the page and what it uses again, whatever the cache holds.
    virtual Task<void> reloadBypassingCache() = 0;
    // Ends the load under way; nothing when none is.
    virtual void stopLoading() = 0;
    virtual Task<bool> canGoBack() = 0;
    virtual Task<bool> canGoForward() = 0;
    virtual std::optional<std::string> currentUrl() const = 0;

    // 1.0 is the page's own size.
    virtual double zoomLevel() const = 0;
    virtual void setZoomLevel(double level) = 0;

    // Find in page, ignoring case and wrapping around: highlights the matches and selects the
    // first (next, previous); the counts come to WebViewCallbacks::onFindMatches.
    virtual void findText(std::string text) = 0;
    virtual void findNext() = 0;
    virtual void findPrevious() = 0;
    virtual void endFind() = 0;

    // The desktop's print dialog for the page (its printers, "Print to File" as PDF); returns
    // when the dialog closes.
    virtual void showPrintDialog() = 0;

    // Plain evaluation in the page's world (or a named world): the completion value.
    virtual Task<ScriptValue> evaluateJavascript(std::string source, std::string world = {}) = 0;
    // Runs `body` as an async function and awaits its promise; nothing when it gave no result.
    virtual Task<ScriptValue> callAsyncJavaScript(std::string body, std::string world = {}) = 0;
    // Page scripts in `world` reach it as window.webkit.messageHandlers[name].postMessage(obj).
    virtual void addScriptMessageHandler(std::string name, MessageHandler handler,
                                         std::string world = {}) = 0;
};

// The web view's cookie store (shared by every view of the session); usable
// before any view exists.
class CookieJar {
public:
    virtual ~CookieJar() = default;
    // The cookies whose domain and path match the address.
    virtual Task<std::vector<Cookie>> getCookies(std::string url) = 0;
    // Stores a cookie for the address; an absent domain makes a host-only cookie.
    virtual Task<void> setCookie(std::string url, Cookie cookie) = 0;
    // Empties the store: every cookie of every site.
    virtual Task<void> removeAllCookies() = 0;
};

}  // namespace pelmora

struct _GtkWidget;  // the toolkit's widget type, kept opaque here

namespace pelmora {

// What a download tells as it goes; all on the user-interface thread.
struct DownloadEvents {
    std::function<void(double fraction)> progress;
    std::function<void()> finished;
    std::function<void(std::string reason)> failed;
};

// One download a page started. It waits until it is given a file to write or cancelled.
class Download {
public:
    virtual ~Download() = default;
    // The file name the site suggests, without folders; may be empty.
    virtual std::string suggestedName() const = 0;
    // Writes to `path` (replacing a file there: the save dialog asked) and reports to `events`.
    virtual void saveTo(std::string path, DownloadEvents events) = 0;
    virtual void cancel() = 0;
};

// Where the web view is and whether it is still loading, as it changes.
struct PageLoadState {
    std::optional<std::string> url;  // the document's address (redirects and history included)
    bool loading = false;
    double progress = 1.0;  // the engine's estimate, 0 to 1
};

struct WebViewCallbacks {
    std::function<void(std::shared_ptr<WebViewController>)> onCreated;
    std::function<void(std::optional<std::string> url)> onLoadFinished;
    // The page's web process ended ("crashed", "exceeded the memory limit", "was ended");
    // a reload starts a new one.
    std::function<void(std::string reason)> onWebProcessTerminated = {};
    // A page started a download; nobody answering cancels it.
    std::function<void(std::shared_ptr<Download>)> onDownload = {};
    // The address, the loading flag or the load's progress changed.
    std::function<void(PageLoadState)> onLoadStateChanged = {};
    // A search in the page (findText, findNext, findPrevious) was answered.
    std::function<void(FindMatches)> onFindMatches = {};
};

// Makes the embedded web view: a widget (floating reference) that opens firstUrl,
// and reports its creation and every finished page load.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual _GtkWidget* create(const std::string& firstUrl, WebViewCallbacks callbacks) = 0;
    virtual std::shared_ptr<CookieJar> cookieJar() = 0;
};

}  // namespace pelmora
