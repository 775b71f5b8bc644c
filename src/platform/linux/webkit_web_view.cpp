/*
 * Wraps WebKitGTK views, cookies, downloads and printing behind the program's platform-neutral web
 * view classes. A factory owns one network session; the views and cookie jars it makes refer to
 * that session, so they share cookies and storage. makeView() builds a view with its controller
 * and turns WebKit's signals into the caller's callbacks, with connectOwned() tying a callback's
 * lifetime to its connection. Script results and posted messages cross over as JSON text.
 * Asynchronous calls pass a start step and a finish step to gioAsync, and the finish step either
 * returns a value or throws the GLib error.
 */
#include "platform/linux/webkit_web_view.h"

#include <webkit/webkit.h>

#include <cmath>
#include <cstring>

#include "core/completion.h"
#include "core/gio_async.h"
#include "core/glib_error.h"
#include "core/gobject_ptr.h"
#include "core/paths.h"

namespace pelmora {
namespace {

// Keeps JavaScript's two empty values apart: undefined gives no value, while null gives a JSON
// null. Other values go through JSON text, so an object arrives as a copy with no tie to the page.
ScriptValue toScriptValue(JSCValue* v) {
    if (!v || jsc_value_is_undefined(v)) return std::nullopt;
    if (jsc_value_is_null(v)) return nlohmann::json(nullptr);
    GCharPtr text(jsc_value_to_json(v, 0));
    if (!text) return std::nullopt;  // functions, symbols: nothing JSON can hold
    auto parsed = nlohmann::json::parse(text.get(), nullptr, false);
    // The parse runs with exceptions off, so bad text shows up as a discarded value and has to be
    // tested for here.
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// The finish step of a script call: its value, or the page's error.
template <auto FinishFn> ScriptValue finishScript(GObject* view, GAsyncResult* res) {
    // The finish function is a template argument, so this becomes a plain function that gioAsync
    // can take, one for each kind of script call. A null result means the call failed and err is
    // set; a script that returns undefined still gives a JSCValue and passes on to
    // toScriptValue().
    GError* err = nullptr;
    GObjectPtr<JSCValue> v(FinishFn(WEBKIT_WEB_VIEW(view), res, &err));
    if (!v) throw GLibError(err);
    return toScriptValue(v.get());
}

// Connects `cb` with `fn` as its data; the closure owns `fn` and frees it with the connection.
template <typename Fn, typename Callback> void connectOwned(gpointer instance, const char* signal, Callback cb, Fn fn) {
    // The signal hands the callback a pointer to the heap copy of fn, untyped. The callback must
    // cast it back to exactly the type passed here: where a shared_ptr to a function is given, it
    // casts to a shared_ptr and dereferences twice. The callback itself can't capture, since it is
    // used as a C function pointer.
    g_signal_connect_data(instance, signal, G_CALLBACK(cb), new Fn(std::move(fn)),
                          [](gpointer d, GClosure*) { delete static_cast<Fn*>(d); }, GConnectFlags(0));
}

// The finish call gives over both the list and its cookies, so freeing the list nodes alone would
// leak the cookies. As a named function it can serve as a GFreeWith argument.
void freeCookieList(GList* list) { g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free)); }

// A null world name means the page's own script world to WebKit. The pointer belongs to w, so it
// must not be kept longer than the string.
const char* worldOrNull(const std::string& w) { return w.empty() ? nullptr : w.c_str(); }

// A hook's message is a user name, a password, a phone number and the page's address; more
// than this is not one of ours, and is dropped before it is parsed.
constexpr std::size_t kMaxMessageBytes = 8 * 1024;

// The posted value as JSON, or nothing when it is undefined, not JSON or too large.
std::optional<nlohmann::json> messageOf(JSCValue* v) {
    // Here null takes the ordinary path: it serializes to the text "null" and comes back as a JSON
    // null, so it counts as a message.
    if (!v || jsc_value_is_undefined(v)) return std::nullopt;
    GCharPtr text(jsc_value_to_json(v, 0));
    // The limit applies to the serialized text in bytes, not characters: 8192 bytes pass, 8193 are
    // dropped.
    if (!text || std::strlen(text.get()) > kMaxMessageBytes) return std::nullopt;
    auto parsed = nlohmann::json::parse(text.get(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// A WebKit download: holds it until it is given a file or cancelled. The events' owner is kept
// on the download object itself, so they live exactly as long as it.
class WebKitDownloadHandle : public Download {
public:
    // Takes its own reference, because the signal that delivers the download ends long before the
    // user has answered the save dialog.
    explicit WebKitDownloadHandle(WebKitDownload* d, std::string suggested)
        : download_(GObjectPtr<WebKitDownload>::ref(d)), suggested_(std::move(suggested)) {}
    ~WebKitDownloadHandle() override {
        // Nobody chose a file: the download must not wait for ever.
        if (!decided_) webkit_download_cancel(download_.get());
    }
    // May be empty, when WebKit had no name to suggest.
    std::string suggestedName() const override { return suggested_; }
    void saveTo(std::string path, DownloadEvents events) override {
        // The first decision wins. A second pass would store new events under the same key, which
        // frees the old ones while the handlers connected earlier still point to them.
        if (decided_) return;
        decided_ = true;
        auto* owned = new DownloadEvents(std::move(events));
        // The handlers below get the raw pointer and may run after this handle is gone, so the
        // events can't belong to the handle.
        g_object_set_data_full(G_OBJECT(download_.get()), "pelmora-events", owned,
                               [](gpointer d) { delete static_cast<DownloadEvents*>(d); });
        g_signal_connect(download_.get(), "received-data", G_CALLBACK(+[](WebKitDownload* d, guint64, gpointer e) {
                             auto* ev = static_cast<DownloadEvents*>(e);
                             // The signal's own number is the size of the latest chunk; the
                             // callback gets the estimated fraction of the whole instead, from 0
                             // to 1.
                             if (ev->progress) ev->progress(webkit_download_get_estimated_progress(d));
                         }),
                         owned);
        g_signal_connect(download_.get(), "failed", G_CALLBACK(+[](WebKitDownload* d, GError* err, gpointer e) {
                             auto* ev = static_cast<DownloadEvents*>(e);
                             // The callbacks have no captures, so the failure is noted on the
                             // download object, where the "finished" handler reads it. It is set
                             // before the callback runs.
                             g_object_set_data(G_OBJECT(d), "pelmora-failed", GINT_TO_POINTER(1));
                             if (ev->failed) ev->failed(err && err->message ? err->message : "unknown error");
                         }),
                         owned);
        g_signal_connect(download_.get(), "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer e) {
                             auto* ev = static_cast<DownloadEvents*>(e);
                             // "finished" follows "failed" too.
                             if (!g_object_get_data(G_OBJECT(d), "pelmora-failed") && ev->finished) ev->finished();
                         }),
                         owned);
        // Without this WebKit fails a download whose destination already exists.
        webkit_download_set_allow_overwrite(download_.get(), TRUE);
        // This lets the held download go on, so it comes last: the handlers and the overwrite flag
        // are in place before data arrives.
        webkit_download_set_destination(download_.get(), path.c_str());
    }
    void cancel() override {
        // Works only while the choice is open. After saveTo() it does nothing, and the transfer
        // runs on.
        if (decided_) return;
        decided_ = true;
        webkit_download_cancel(download_.get());
    }

private:
    GObjectPtr<WebKitDownload> download_;
    std::string suggested_;
    // True once saveTo() or cancel() has run. While it is false, the destructor cancels the
    // download.
    bool decided_ = false;
};

}  // namespace

// A message handler and its signal connection, which ends with it.
struct WebKitWebViewController::Handler {
    MessageHandler fn;
    WebKitUserContentManager* manager = nullptr;  // the view's: it outlives the handlers
    // GLib's connection ids are never 0, so 0 marks a handler that was not connected and leaves
    // the destructor nothing to undo.
    gulong signalId = 0;
    ~Handler() {
        if (signalId) g_signal_handler_disconnect(manager, signalId);
    }
};

WebKitWebViewController::WebKitWebViewController(WebKitWebView* view)
    : view_(GObjectPtr<WebKitWebView>::ref(view)) {}

WebKitWebViewController::~WebKitWebViewController() {
    // Members are destroyed in reverse order, which would also clear the handlers before view_;
    // doing it here keeps that order even if the fields are rearranged. Each Handler disconnects
    // from the view's content manager and needs it alive.
    handlers_.clear();  // their connections end while the view is still there
}

// Like the other navigation calls below, this only hands the request to WebKit and awaits nothing.
// The end of the task says nothing about the page; onLoadFinished and onLoadStateChanged report on
// that.
Task<void> WebKitWebViewController::loadUrl(std::string url) {
    webkit_web_view_load_uri(view_.get(), url.c_str());
    co_return;
}
Task<void> WebKitWebViewController::goBack() {
    webkit_web_view_go_back(view_.get());
    co_return;
}
Task<void> WebKitWebViewController::goForward() {
    webkit_web_view_go_forward(view_.get());
    co_return;
}
Task<void> WebKitWebViewController::reload() {
    webkit_web_view_reload(view_.get());
    co_return;
}
Task<void> WebKitWebViewController::reloadBypassingCache() {
    webkit_web_view_reload_bypass_cache(view_.get());
    co_return;
}
void WebKitWebViewController::stopLoading() { webkit_web_view_stop_loading(view_.get()); }
Task<bool> WebKitWebViewController::canGoBack() { co_return webkit_web_view_can_go_back(view_.get()); }
Task<bool> WebKitWebViewController::canGoForward() { co_return webkit_web_view_can_go_forward(view_.get()); }

std::optional<std::string> WebKitWebViewController::currentUrl() const {
    const char* u = webkit_web_view_get_uri(view_.get());
    // A view that has loaded nothing yet has no address.
    if (!u) return std::nullopt;
    return std::string(u);
}

// Runs source as a script and gives the value of its last expression: "1 + 1" gives 2. The lambda
// may capture by reference because the arguments live in this coroutine's frame, which stays until
// the await ends.
Task<ScriptValue> WebKitWebViewController::evaluateJavascript(std::string source, std::string world) {
    co_return co_await gioAsync<ScriptValue>(
        [&](GAsyncReadyCallback cb, gpointer data) {
            webkit_web_view_evaluate_javascript(view_.get(), source.c_str(), static_cast<gssize>(source.size()),
                                                worldOrNull(world), nullptr, nullptr, cb, data);
        },
        finishScript<webkit_web_view_evaluate_javascript_finish>);
}

// Here the text is the body of an async function, so a value has to be returned explicitly:
// "return 1 + 1" gives 2, while "1 + 1" alone gives undefined and thus no value. The body may use
// await, and a returned promise is waited for before the result comes back.
Task<ScriptValue> WebKitWebViewController::callAsyncJavaScript(std::string body, std::string world) {
    co_return co_await gioAsync<ScriptValue>(
        [&](GAsyncReadyCallback cb, gpointer data) {
            webkit_web_view_call_async_javascript_function(view_.get(), body.c_str(), static_cast<gssize>(body.size()),
                                                           nullptr, worldOrNull(world), nullptr, nullptr, cb, data);
        },
        finishScript<webkit_web_view_call_async_javascript_function_finish>);
}

void WebKitWebViewController::addScriptMessageHandler(std::string name, MessageHandler handler,
                                                      std::string world) {
    WebKitUserContentManager* m = webkit_web_view_get_user_content_manager(view_.get());
    if (auto it = handlers_.find(name); it != handlers_.end()) {
        // Destroying the old Handler disconnects its signal. Otherwise the old and the new
        // function would both hear messages posted under this name.
        handlers_.erase(it);
        webkit_user_content_manager_unregister_script_message_handler(m, name.c_str(),
                                                                      nullptr);
    }
    // Registration comes before the Handler is made, so when it is refused the exception leaves no
    // entry in handlers_.
    if (!webkit_user_content_manager_register_script_message_handler(m, name.c_str(),
                                                                     worldOrNull(world)))
        throw std::runtime_error("cannot register message handler " + name);
    auto h = std::make_unique<Handler>();
    h->fn = std::move(handler);
    h->manager = m;
    // The detail after "::" limits the connection to messages posted under this name; without it a
    // handler would receive those of the other names as well.
    std::string detailed = "script-message-received::" + name;
    h->signalId = g_signal_connect(m, detailed.c_str(),
                                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* v, gpointer d) {
                                       auto* self = static_cast<Handler*>(d);
                                       // Nothing usable reaches the handler as an empty list.
                                       std::vector<nlohmann::json> args;
                                       if (auto m = messageOf(v)) args.push_back(std::move(*m));
                                       self->fn(args);
                                   }),
                                   h.get());
    // Moving the unique_ptr hands over ownership but leaves the Handler at the same address, so
    // the pointer given to the signal stays valid.
    handlers_[name] = std::move(h);
}

double WebKitWebViewController::zoomLevel() const { return webkit_web_view_get_zoom_level(view_.get()); }
void WebKitWebViewController::setZoomLevel(double level) { webkit_web_view_set_zoom_level(view_.get(), level); }

namespace {
// Shared by the search and the count in findText(), so that the number reported fits the matches
// the user steps through.
constexpr guint32 kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
}

void WebKitWebViewController::findText(std::string text) {
    WebKitFindController* find = webkit_web_view_get_find_controller(view_.get());
    // The search highlights matches and selects one, while the count runs separately and answers
    // through "counted-matches". makeView() connects that signal, so findText() itself returns
    // nothing.
    webkit_find_controller_search(find, text.c_str(), kFindOptions, kMaxCountedMatches);
    webkit_find_controller_count_matches(find, text.c_str(), kFindOptions, kMaxCountedMatches);
}
// Continues the search begun by findText(), with its text and options. Because of the wrap-around
// option it goes from the last match back to the first.
void WebKitWebViewController::findNext() {
    webkit_find_controller_search_next(webkit_web_view_get_find_controller(view_.get()));
}
void WebKitWebViewController::findPrevious() {
    webkit_find_controller_search_previous(webkit_web_view_get_find_controller(view_.get()));
}
void WebKitWebViewController::endFind() {
    // Ends the search and removes its highlighting from the page.
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_.get()));
}

namespace {
using PrintHold = GObjectPtr<WebKitPrintOperation>;
// Ends a job's hold, either from the "finished" signal or directly when no job was started. The
// connection is found by this function and the hold's address together, so the function connected
// must be this very one. Disconnecting may drop the last reference, so a direct caller needs its
// own reference to op.
void endPrintHold(WebKitPrintOperation* op, gpointer hold) {
    // The closure's destroy notify drops the hold.
    g_signal_handlers_disconnect_by_func(op, reinterpret_cast<gpointer>(&endPrintHold), hold);
}
}  // namespace

void WebKitWebViewController::showPrintDialog() {
    GObjectPtr<WebKitPrintOperation> op(webkit_print_operation_new(view_.get()));
    // Pages go to the printer after the dialog has closed: the job holds the operation until it ends.
    auto* hold = new PrintHold(op);
    // The closure on the operation owns a reference to that same operation, a deliberate cycle
    // that keeps it alive after this method returns. It lasts until endPrintHold() breaks it.
    g_signal_connect_data(op.get(), "finished", G_CALLBACK(endPrintHold), hold,
                          [](gpointer d, GClosure*) { delete static_cast<PrintHold*>(d); }, GConnectFlags(0));
    // A view that sits in no window has no root, and the dialog then opens without a parent.
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view_.get()));
    // If the user cancels, no job starts and "finished" can't be counted on to come, so the hold
    // is ended here. The local op keeps the operation valid during the call.
    if (webkit_print_operation_run_dialog(op.get(), GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr) !=
        WEBKIT_PRINT_OPERATION_RESPONSE_PRINT)
        endPrintHold(op.get(), hold);
}

Task<void> WebKitWebViewController::printToPdf(std::string path) {
    GObjectPtr<WebKitPrintOperation> op(webkit_print_operation_new(view_.get()));
    GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    // The print setting wants a URI, not a path. GFile does the escaping, so a space in the path
    // becomes %20.
    GCharPtr uri(g_file_get_uri(file.get()));
    gtk_print_settings_set_printer(settings.get(), "Print to File");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    webkit_print_operation_set_print_settings(op.get(), settings.get());
    // Copies of a Completion share one state: the copy inside settle wakes the await at the end of
    // this method.
    Completion<void> done;
    using Fn = std::function<void(const GError*)>;
    Fn settle = [done](const GError* err) mutable {
        // The error belongs to whoever emitted the signal and is gone after the handler returns,
        // so the exception gets its own copy.
        if (err) done.fail(GLibError(g_error_copy(err)));
        else done.resolve();
    };
    connectOwned(op.get(), "failed", +[](WebKitPrintOperation*, GError* err, gpointer d) { (*static_cast<Fn*>(d))(err); },
                 settle);
    // "finished" follows "failed" too; the first to settle wins.
    connectOwned(op.get(), "finished", +[](WebKitPrintOperation*, gpointer d) { (*static_cast<Fn*>(d))(nullptr); },
                 settle);
    // Started only after both signals are connected, so that an early failure is not missed.
    webkit_print_operation_print(op.get());
    // op is a local of the coroutine, so it stays alive while the task waits here. That is why
    // this method needs no hold like the one in showPrintDialog().
    co_await done;
}

WebKitCookieJar::WebKitCookieJar(WebKitNetworkSession* session)
    : session_(GObjectPtr<WebKitNetworkSession>::ref(session)) {}

// Gives the cookies that apply to this address, not the whole jar. HttpOnly cookies, which page
// scripts can't read, are included.
Task<std::vector<Cookie>> WebKitCookieJar::getCookies(std::string url) {
    WebKitCookieManager* cm = webkit_network_session_get_cookie_manager(session_.get());
    co_return co_await gioAsync<std::vector<Cookie>>(
        [&](GAsyncReadyCallback cb, gpointer data) { webkit_cookie_manager_get_cookies(cm, url.c_str(), nullptr, cb, data); },
        [](GObject* manager, GAsyncResult* r) {
            GError* err = nullptr;
            GList* found = webkit_cookie_manager_get_cookies_finish(WEBKIT_COOKIE_MANAGER(manager), r, &err);
            // Tests the error and not the list: an empty GList is a null pointer, so null is also
            // the right answer for an address without cookies.
            if (err) throw GLibError(err);
            // Owns the list from here on, so it is freed even if copying a cookie throws.
            std::unique_ptr<GList, GFreeWith<freeCookieList>> list(found);
            std::vector<Cookie> out;
            for (GList* l = list.get(); l; l = l->next) {
                auto* sc = static_cast<SoupCookie*>(l->data);
                Cookie ck;
                ck.name = soup_cookie_get_name(sc);
                ck.value = soup_cookie_get_value(sc);
                if (const char* dm = soup_cookie_get_domain(sc)) ck.domain = dm;
                if (const char* p = soup_cookie_get_path(sc)) ck.path = p;
                // A session cookie has no expiry, and expiresDateMs then stays unset. Otherwise
                // seconds and microseconds are joined into milliseconds: 1700000000 s and 250000
                // µs give 1700000000250.
                if (GDateTime* exp = soup_cookie_get_expires(sc))
                    ck.expiresDateMs = g_date_time_to_unix(exp) * 1000 + g_date_time_get_microsecond(exp) / 1000;
                ck.isSecure = soup_cookie_get_secure(sc);
                ck.isHttpOnly = soup_cookie_get_http_only(sc);
                out.push_back(std::move(ck));
            }
            return out;
        });
}

Task<void> WebKitCookieJar::setCookie(std::string url, Cookie cookie) {
    WebKitCookieManager* cm = webkit_network_session_get_cookie_manager(session_.get());
    std::unique_ptr<GUri, GFreeWith<g_uri_unref>> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr));
    // Used as the domain when the cookie names none. An address that can't be parsed, or that has
    // no host, gives an empty string.
    std::string host = uri && g_uri_get_host(uri.get()) ? g_uri_get_host(uri.get()) : "";
    // WebKit drops a cookie whose text is not UTF-8 and still reports it set: say so instead.
    // The value is not quoted.
    for (const auto* text : {&cookie.name, &cookie.value, cookie.domain ? &*cookie.domain : &host,
                             cookie.path ? &*cookie.path : &host})
        if (!g_utf8_validate_len(text->data(), text->size(), nullptr))
            throw std::runtime_error("the cookie jar refuses cookie " + std::string(GCharPtr(
                                         g_utf8_make_valid(cookie.name.data(), static_cast<gssize>(cookie.name.size())))
                                                                                      .get()));
    // A maximum age of -1 makes a session cookie; a real expiry is set further down. A cookie
    // without a path applies to the whole site through "/".
    std::unique_ptr<SoupCookie, GFreeWith<soup_cookie_free>> sc(
        soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(), cookie.domain ? cookie.domain->c_str() : host.c_str(),
                        cookie.path ? cookie.path->c_str() : "/", -1));
    if (!sc) throw std::runtime_error("the cookie jar refuses cookie " + cookie.name);
    // Whole seconds are kept, rounded down: 1700000000250 becomes 1700000000, so a cookie read
    // back may have lost its milliseconds. Rounding down also holds before 1970, where -1500 gives
    // -2 and integer division would give -1.
    if (cookie.expiresDateMs) {
        std::unique_ptr<GDateTime, GFreeWith<g_date_time_unref>> exp(g_date_time_new_from_unix_utc(
            static_cast<gint64>(std::floor(static_cast<double>(*cookie.expiresDateMs) / 1000.0))));
        // GLib makes no date outside the years 1 to 9999. The cookie then keeps no expiry and ends
        // with the session.
        if (exp) soup_cookie_set_expires(sc.get(), exp.get());
    }
    soup_cookie_set_secure(sc.get(), cookie.isSecure);
    soup_cookie_set_http_only(sc.get(), cookie.isHttpOnly);
    co_await gioAsync<void>(
        [&](GAsyncReadyCallback cb, gpointer data) { webkit_cookie_manager_add_cookie(cm, sc.get(), nullptr, cb, data); },
        [](GObject* manager, GAsyncResult* r) {
            GError* err = nullptr;
            if (!webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), r, &err)) throw GLibError(err);
        });
}

Task<void> WebKitCookieJar::removeAllCookies() {
    WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(session_.get());
    co_await gioAsync<void>(
        [&](GAsyncReadyCallback cb, gpointer d) {
            // The 0 is the time span and means no limit on age. Only cookies are cleared; cache
            // and page storage stay.
            webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, cb, d);
        },
        [](GObject* manager, GAsyncResult* r) {
            GError* err = nullptr;
            if (!webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), r, &err))
                throw GLibError(err);
        });
}

namespace {

// WebKit's cache, local storage and IndexedDB under the app's own folders (mode 0700), not
// WebKit's shared defaults. Cookies stay in memory: the profiles' snapshots keep them.
// No HTTP disk cache: WebKit's keeps each response's headers in clear, Set-Cookie included
// (session tokens), and WebKit offers no way to keep those responses out of it alone.
WebKitNetworkSession* appSession() {
    // Set on the default context, not on the session, so it covers the whole process: makeView()
    // names no context, and its views use the default one.
    webkit_web_context_set_cache_model(webkit_web_context_get_default(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const std::string data = privateDir(dataDir() + "/webkit");
    const std::string cache = privateDir(cacheDir() + "/webkit");
    // The caller owns the new session; the factory's constructor takes it over without adding a
    // reference.
    return webkit_network_session_new(data.c_str(), cache.c_str());
}

}  // namespace

// The ephemeral branch never reaches appSession(), so it leaves the app's WebKit folders and the
// cache model untouched.
WebKitWebViewFactory::WebKitWebViewFactory(bool ephemeral)
    : session_(GObjectPtr<WebKitNetworkSession>(ephemeral ? webkit_network_session_new_ephemeral() : appSession())) {}


// Returns the view with its floating reference still unclaimed, beside the controller's own
// reference. The caller must pass it to a container or sink it, as create() and createController()
// do. Callbacks left empty get no connection.
WebKitWebView* WebKitWebViewFactory::makeView(WebViewCallbacks callbacks,
                                              std::shared_ptr<WebKitWebViewController>& out) {
    // The session can only be given while the view is being constructed, hence g_object_new.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session_.get(), nullptr));
    out = std::make_shared<WebKitWebViewController>(view);
    if (callbacks.onLoadFinished) {
        using Fn = std::function<void(std::optional<std::string>)>;
        connectOwned(
            view, "load-changed",
            +[](WebKitWebView* v, WebKitLoadEvent ev, gpointer d) {
                // The signal also reports the start, redirects and the commit of a load. The
                // finished stage comes after a failed load too, so this callback does not mean
                // success.
                if (ev != WEBKIT_LOAD_FINISHED) return;
                const char* u = webkit_web_view_get_uri(v);
                (*static_cast<Fn*>(d))(u ? std::optional<std::string>(u) : std::nullopt);
            },
            Fn(std::move(callbacks.onLoadFinished)));
    }
    if (callbacks.onLoadStateChanged) {
        using Fn = std::function<void(PageLoadState)>;
        // Three connections use the same function, and each owns what it is given. Sharing it
        // through a shared_ptr keeps a single copy of the function's state, freed with the last
        // connection.
        auto fn = std::make_shared<Fn>(std::move(callbacks.onLoadStateChanged));
        for (const char* signal : {"notify::uri", "notify::is-loading", "notify::estimated-load-progress"})
            connectOwned(
                view, signal,
                +[](WebKitWebView* v, GParamSpec*, gpointer d) {
                    // Each notification reads the whole state afresh instead of only the property
                    // that changed, so one navigation brings several calls and the caller can just
                    // use the latest.
                    const char* u = webkit_web_view_get_uri(v);
                    (**static_cast<std::shared_ptr<Fn>*>(d))(
                        PageLoadState{u ? std::optional<std::string>(u) : std::nullopt,
                                      static_cast<bool>(webkit_web_view_is_loading(v)),
                                      webkit_web_view_get_estimated_load_progress(v)});
                },
                fn);
    }
    if (callbacks.onFindMatches) {
        using Fn = std::function<void(FindMatches)>;
        auto fn = std::make_shared<Fn>(std::move(callbacks.onFindMatches));
        // WebKit reports G_MAXUINT when there are more matches than the limit given in findText().
        // The callback then gets kMaxCountedMatches and true, meaning "at least this many"; a
        // count of 3 arrives as 3.
        WebKitFindController* find = webkit_web_view_get_find_controller(view);
        // The count comes from counting; a search that finds nothing answers with none.
        connectOwned(
            find, "counted-matches",
            +[](WebKitFindController*, guint count, gpointer d) {
                (**static_cast<std::shared_ptr<Fn>*>(d))(
                    count == G_MAXUINT ? FindMatches{WebViewController::kMaxCountedMatches, true} : FindMatches{count});
            },
            fn);
        connectOwned(
            find, "failed-to-find-text",
            +[](WebKitFindController*, gpointer d) { (**static_cast<std::shared_ptr<Fn>*>(d))(FindMatches{0}); }, fn);
    }
    if (callbacks.onWebProcessTerminated) {
        using Fn = std::function<void(std::string)>;
        connectOwned(
            view, "web-process-terminated",
            +[](WebKitWebView*, WebKitWebProcessTerminationReason why, gpointer d) {
                // Reasons other than a crash or the memory limit, such as the program ending the
                // process itself, fall under "was ended".
                const char* reason = why == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                                     : why == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded the memory limit"
                                                                                       : "was ended";
                (*static_cast<Fn*>(d))(reason);
            },
            Fn(std::move(callbacks.onWebProcessTerminated)));
    }
    if (callbacks.onDownload) {
        using Fn = std::function<void(std::shared_ptr<Download>)>;
        // Downloads belong to the session; only this view's page starts them.
        connectOwned(
            session_.get(), "download-started",
            +[](WebKitNetworkSession*, WebKitDownload* download, gpointer d) {
                // The destination is decided later, after the save dialog: returning TRUE holds it.
                g_signal_connect(download, "decide-destination",
                                 G_CALLBACK(+[](WebKitDownload* dl, const char* suggested, gpointer fn) -> gboolean {
                                     // The callback receives the only reference to the handle. If
                                     // it drops it without calling saveTo(), the handle's
                                     // destructor cancels the download, so the TRUE below can't
                                     // leave it waiting.
                                     std::string name = suggested ? suggested : "";
                                     (*static_cast<Fn*>(fn))(std::make_shared<WebKitDownloadHandle>(dl, name));
                                     return TRUE;
                                 }),
                                 d);
            },
            Fn(std::move(callbacks.onDownload)));
    }
    return view;
}

_GtkWidget* WebKitWebViewFactory::create(const std::string& firstUrl, WebViewCallbacks callbacks) {
    std::shared_ptr<WebKitWebViewController> controller;
    // Taken out first, because callbacks is moved into makeView() on the next line.
    auto onCreated = std::move(callbacks.onCreated);
    WebKitWebView* view = makeView(std::move(callbacks), controller);
    // Runs before the first load, so script message handlers added here are ready when the page's
    // scripts start. The controller is destroyed on return unless onCreated keeps it; the view
    // lives on without it.
    if (onCreated) onCreated(controller);
    if (!firstUrl.empty()) webkit_web_view_load_uri(view, firstUrl.c_str());
    return GTK_WIDGET(view);
}

void WebKitWebViewFactory::useProxy(const std::string& proxyUrl) {
    // The null argument is the list of hosts that bypass the proxy: there are none, so local
    // addresses go through it as well.
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxyUrl.c_str(), nullptr);
    webkit_network_session_set_proxy_settings(session_.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

// Each call makes a new jar object, but they work on the same session and so see the same cookies.
std::shared_ptr<CookieJar> WebKitWebViewFactory::cookieJar() {
    return std::make_shared<WebKitCookieJar>(session_.get());
}

std::shared_ptr<WebKitWebViewController> WebKitWebViewFactory::createController(WebViewCallbacks callbacks) {
    std::shared_ptr<WebKitWebViewController> controller;
    auto onCreated = std::move(callbacks.onCreated);
    // Sinks the floating reference, dropped on return: the controller's own keeps the view.
    GObjectPtr<WebKitWebView> sunk(WEBKIT_WEB_VIEW(g_object_ref_sink(makeView(std::move(callbacks), controller))));
    // By now the view's floating reference is settled, so the controller can be used like a
    // finished one. The caller has to keep the returned controller, since no widget tree holds
    // this view.
    if (onCreated) onCreated(controller);
    return controller;
}

}  // namespace pelmora
